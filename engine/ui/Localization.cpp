/*
 * Stores the languages with their term tables and turns terms into display text. Languages and
 * tables sit in two vectors that share one index, and the current language is an index into both;
 * the table at the front doubles as the fallback. A lookup tries the current table, then the front
 * one, and Translate adds argument filling and the right-to-left fixer on top. A language switch
 * changes the index first and then calls the listeners, so that they already read the new
 * language.
 */
#include "engine/ui/Localization.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace Engine::Ui {

namespace {

// Lets the getters that return a reference have something lasting to refer to while no language is
// loaded.
const std::string EmptyText;

// Parser errors are rethrown as runtime_error with the file's name, so callers deal with one kind
// of exception for a missing and a malformed file.
nlohmann::json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("[Localization]: cannot open " + file.string());
    }
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("[Localization]: malformed " + file.string() + ": " + e.what());
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has. The casts matter too: std::tolower is undefined for negative char values, which
    // UTF-8 bytes can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

Localization::~Localization()
{
    // Another instance may have been made current since, and that one must stay.
    if (_current == this) {
        _current = nullptr;
    }
}

void Localization::LoadFromDirectory(const std::filesystem::path& directory)
{
    const nlohmann::json list = ReadJson(directory / "Languages.json");
    if (!list.contains("Languages") || !list["Languages"].is_array() || list["Languages"].empty()) {
        throw std::runtime_error("[Localization]: Languages.json lists no languages");
    }
    for (const auto& entry : list["Languages"]) {
        if (!entry.is_object() || !entry.contains("Name") || !entry.contains("Code") || !entry["Name"].is_string()
            || !entry["Code"].is_string()) {
            throw std::runtime_error("[Localization]: a language entry needs a Name and a Code");
        }
        LanguageInfo info;
        info.Name = entry["Name"].get<std::string>();
        info.Code = entry["Code"].get<std::string>();
        // The flag is optional and counts as false when the entry lacks it.
        info.RightToLeft = entry.value("RightToLeft", false);
        const nlohmann::json terms = ReadJson(directory / (info.Code + ".json"));
        if (!terms.is_object()) {
            throw std::runtime_error("[Localization]: " + info.Code + ".json must be an object of terms");
        }
        Table table;
        for (const auto& [term, text] : terms.items()) {
            if (!text.is_string()) {
                throw std::runtime_error("[Localization]: term \"" + term + "\" of " + info.Code + " is not a text");
            }
            table.emplace(term, text.get<std::string>());
        }
        // Added only once its whole table has been read and checked, so a language with a bad file
        // does not get in.
        AddLanguage(std::move(info), std::move(table));
    }
}

void Localization::AddLanguage(LanguageInfo info, std::map<std::string, std::string, std::less<>> terms)
{
    // Replacing in place keeps the language's position, so the current index and the default at
    // the front still mean the same languages. A new language is appended to both vectors, which
    // must stay equally long. Listeners are not told in either case.
    if (const auto index = IndexOfCode(info.Code)) {
        _languages[*index] = std::move(info);
        _tables[*index] = std::move(terms);
        return;
    }
    _languages.push_back(std::move(info));
    _tables.push_back(std::move(terms));
}

// Writes into the table without calling the listeners, so texts already on screen change at their
// next refresh.
void Localization::SetTerm(std::string_view code, std::string_view term, std::string text)
{
    const auto index = IndexOfCode(code);
    if (!index) {
        Core::Log::Warning("[Localization]: no language \"{}\" for term \"{}\"", code, term);
        return;
    }
    _tables[*index].insert_or_assign(std::string(term), std::move(text));
}

std::vector<std::string> Localization::EnabledLanguageNames() const
{
    std::vector<std::string> names;
    names.reserve(_languages.size());
    for (const auto& language : _languages) {
        names.push_back(language.Name);
    }
    return names;
}

std::vector<std::string> Localization::EnabledLanguageCodes() const
{
    std::vector<std::string> codes;
    codes.reserve(_languages.size());
    for (const auto& language : _languages) {
        codes.push_back(language.Code);
    }
    return codes;
}

bool Localization::SetCurrentLanguage(std::string_view name, std::string_view code)
{
    // The code alone decides; the name serves only the warning.
    const auto index = IndexOfCode(code);
    if (!index) {
        Core::Log::Warning("[Localization]: language \"{}\" ({}) is not enabled", name, code);
        return false;
    }
    // Choosing the current language again succeeds without calling the listeners.
    if (*index == _currentIndex) {
        return true;
    }
    _currentIndex = *index;
    NotifyChanged();
    return true;
}

bool Localization::SetCurrentLanguageByCode(std::string_view code)
{
    return SetCurrentLanguage("", code);
}

const std::string& Localization::CurrentLanguage() const
{
    return _languages.empty() ? EmptyText : _languages[_currentIndex].Name;
}

const std::string& Localization::CurrentLanguageCode() const
{
    return _languages.empty() ? EmptyText : _languages[_currentIndex].Code;
}

bool Localization::CurrentIsRightToLeft() const
{
    return !_languages.empty() && _languages[_currentIndex].RightToLeft;
}

bool Localization::HasTerm(std::string_view term) const
{
    return TryTranslate(term).has_value();
}

std::optional<std::string> Localization::TryTranslate(std::string_view term) const
{
    // Without this check the index 0 that _currentIndex starts with would read past the end of an
    // empty vector.
    if (_tables.empty()) {
        return std::nullopt;
    }
    const Table& current = _tables[_currentIndex];
    if (auto it = current.find(term); it != current.end()) {
        return it->second;
    }
    // The first language added is the default, so a term missing from the current table still
    // shows readable text.
    const Table& fallback = _tables.front();
    if (auto it = fallback.find(term); it != fallback.end()) {
        return it->second;
    }
    return std::nullopt;
}

std::string Localization::Translate(std::string_view term, bool fixRightToLeft) const
{
    auto text = TryTranslate(term);
    if (!text) {
        // The insertion succeeds only the first time, which limits the warning to one per term
        // even when a text is refreshed often.
        if (_reportedMissing.emplace(term).second) {
            Core::Log::Warning("[Localization]: missing term \"{}\"", term);
        }
        return std::string(term);
    }
    return fixRightToLeft && CurrentIsRightToLeft() ? FixRightToLeft(*text) : *text;
}

// A missing term comes back as its own name, which then serves as the format to fill.
std::string Localization::Translate(std::string_view term, std::span<const std::string> args, bool fixRightToLeft) const
{
    // Fill first, then fix: the fixer must see the whole line, arguments included.
    std::string filled = Format(Translate(term, false), args);
    return fixRightToLeft && CurrentIsRightToLeft() ? FixRightToLeft(filled) : filled;
}

// Scans once from left to right and copies arguments without scanning them again, so an argument
// that contains "{0}" is shown literally. Doubled braces are handled before items: "{{0}}" gives
// "{0}".
std::string Localization::Format(std::string_view format, std::span<const std::string> args)
{
    std::string out;
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = format.find('}', i + 1);
            // Finds the end of the index. In "{12:N0}" the digits end at the colon, so the item is
            // valid with index 12; "{x}" has no digits and "{0 }" has a space after them, so both
            // stay literal.
            std::size_t digitsEnd = i + 1;
            while (digitsEnd < format.size() && std::isdigit(static_cast<unsigned char>(format[digitsEnd]))) {
                ++digitsEnd;
            }
            // "{N}" or "{N:format}" / "{N,width}"; the format specifier is ignored (our texts use plain items).
            const bool validItem = close != std::string_view::npos && digitsEnd > i + 1 && digitsEnd <= close
                                   && (digitsEnd == close || format[digitsEnd] == ':' || format[digitsEnd] == ',');
            if (validItem) {
                const std::size_t index = std::stoul(std::string(format.substr(i + 1, digitsEnd - i - 1)));
                if (index < args.size()) {
                    out += args[index];
                } else {
                    Core::Log::Warning("[Localization]: no argument {} for \"{}\"", index, format);
                    // The item is copied with its braces: "{5}" stays "{5}" when there is only one
                    // argument.
                    out.append(format.substr(i, close - i + 1));
                }
                i = close + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

std::string Localization::FixRightToLeft(std::string_view text) const
{
    return _rtlFixer ? _rtlFixer(text) : std::string(text);
}

// Cuts the text into views of whole code points and joins them backwards, because reversing single
// bytes would break every multi-byte character. "aé" is the bytes 61 C3 A9 and becomes C3 A9 61.
std::string Localization::ReverseCodePoints(std::string_view text)
{
    std::vector<std::string_view> points;
    std::size_t i = 0;
    while (i < text.size()) {
        // The lead byte gives the length; below 0xC0, a stray continuation byte included, a byte
        // stands alone.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        // A sequence cut off by the end of the text is kept as a shorter piece.
        length = std::min(length, text.size() - i);
        points.push_back(text.substr(i, length));
        i += length;
    }
    std::string out;
    out.reserve(text.size());
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        out.append(*it);
    }
    return out;
}

Localization::ListenerId Localization::AddLanguageChangedListener(Listener listener)
{
    // Ids count up and are not reused, so removing with an old id cannot hit a newer listener.
    const ListenerId id = _nextListener++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Localization::RemoveLanguageChangedListener(ListenerId id)
{
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

// Looks for an exact match first, then for one that ignores case, so "EN-us" finds "en-US".
// AddLanguage searches here too, so a code that differs only in case replaces the existing
// language instead of adding a second one.
std::optional<std::size_t> Localization::IndexOfCode(std::string_view code) const
{
    for (std::size_t i = 0; i < _languages.size(); ++i) {
        if (_languages[i].Code == code) {
            return i;
        }
    }
    for (std::size_t i = 0; i < _languages.size(); ++i) {
        if (EqualsIgnoreCase(_languages[i].Code, code)) {
            return i;
        }
    }
    return std::nullopt;
}

void Localization::NotifyChanged()
{
    // A listener may remove itself (a text destroyed by a language switch): walk a copy of the ids.
    std::vector<ListenerId> ids;
    ids.reserve(_listeners.size());
    for (const auto& entry : _listeners) {
        ids.push_back(entry.first);
    }
    for (const ListenerId id : ids) {
        // Looked up afresh for each id, since an earlier callback may have changed the vector. A
        // listener removed meanwhile is skipped, and one added during the walk waits for the next
        // change.
        auto it = std::find_if(_listeners.begin(), _listeners.end(), [id](const auto& e) { return e.first == id; });
        if (it != _listeners.end()) {
            // The copy keeps the function alive while it runs, even if it removes its own entry.
            Listener copy = it->second;
            copy();
        }
    }
}

} // namespace Engine::Ui
