/*
 * Turns the JSON text of a font asset into a FontFace, or throws a std::runtime_error that names
 * the asset and what is wrong with it. FromJson parses the text, refuses unknown keys, reads the
 * strings through Member, and then checks the values, using CheckFileName for the file names. The
 * checks run before the face is returned, so a caller never receives a half-valid one.
 */
#include "engine/render/FontFace.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Engine::Render {

namespace {

// An absent member reads as an empty string, so FromJson decides which members are required. A
// JSON null counts as present and throws, because it is not a string.
std::string Member(const nlohmann::json& document, const char* name, const std::string& where)
{
    const auto it = document.find(name);
    if (it == document.end()) {
        return {};
    }
    if (!it->is_string()) {
        throw std::runtime_error(fmt::format("{}: /{}: expected a string", where, name));
    }
    return it->get<std::string>();
}

void CheckFileName(const std::string& name, const char* member, const std::string& where)
{
    // A bare file name: the face is looked up in the font folders, never at a path the asset chooses.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
        throw std::runtime_error(fmt::format("{}: /{}: '{}' is not a plain font file name", where, member, name));
    }
}

} // namespace

FontFace FontFace::FromJson(std::string_view text, const std::string& where)
{
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw std::runtime_error(fmt::format("{}: malformed JSON: {}", where, error.what()));
    }
    if (!document.is_object()) {
        throw std::runtime_error(fmt::format("{}: expected an object", where));
    }
    // Without this check a misspelt key such as "Blod" would pass unnoticed and leave Bold empty.
    for (const auto& item : document.items()) {
        const std::string& key = item.key();
        if (key != "Regular" && key != "Bold" && key != "Script" && key != "Package") {
            throw std::runtime_error(fmt::format("{}: /{}: unknown member (Regular, Bold, Script, Package)", where, key));
        }
    }
    FontFace face;
    face.Regular = Member(document, "Regular", where);
    face.Bold = Member(document, "Bold", where);
    face.Script = Member(document, "Script", where);
    face.Package = Member(document, "Package", where);
    // Catches both an absent member and one given as "", since Member returns the same value for
    // them.
    if (face.Regular.empty()) {
        throw std::runtime_error(fmt::format("{}: /Regular: the font file is missing", where));
    }
    CheckFileName(face.Regular, "Regular", where);
    if (!face.Bold.empty()) {
        CheckFileName(face.Bold, "Bold", where);
    }
    // The cast matters because std::isalpha is undefined for negative char values, which non-ASCII
    // bytes can be. "Thai" passes, while "Tha1" and "Th" throw.
    if (!face.Script.empty() && (face.Script.size() != 4 || !std::all_of(face.Script.begin(), face.Script.end(), [](char c) {
                                     return std::isalpha(static_cast<unsigned char>(c)) != 0;
                                 }))) {
        throw std::runtime_error(fmt::format("{}: /Script: '{}' is not a four-letter script code", where, face.Script));
    }
    return face;
}

} // namespace Engine::Render
