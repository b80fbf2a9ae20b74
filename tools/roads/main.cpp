// orv-road-mesh: reads a road's path (the vertex path of its spline: {"Points": [[x, y, z], ...]}) and
// writes the strip mesh the scene loads by address ({"Positions", "Normals", "Uvs", "Indices"}).
#include "engine/render/RoadMeshBuilder.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<glm::vec3> ReadPath(const std::string& file)
{
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error(fmt::format("{}: file not found", file));
    }
    nlohmann::json document;
    try {
        in >> document;
    } catch (const nlohmann::json::parse_error& error) {
        throw std::runtime_error(fmt::format("{}: {}", file, error.what()));
    }
    if (!document.is_object() || !document.contains("Points") || !document["Points"].is_array()) {
        throw std::runtime_error(fmt::format("{}: expected {{\"Points\": [[x, y, z], ...]}}", file));
    }
    std::vector<glm::vec3> points;
    for (std::size_t i = 0; i < document["Points"].size(); ++i) {
        const auto& point = document["Points"][i];
        if (!point.is_array() || point.size() != 3 || !point[0].is_number() || !point[1].is_number() ||
            !point[2].is_number()) {
            throw std::runtime_error(fmt::format("{}: Points[{}] is not three numbers", file, i));
        }
        points.emplace_back(point[0].get<float>(), point[1].get<float>(), point[2].get<float>());
    }
    return points;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"orv-road-mesh: a road's path to its strip mesh"};
    std::string pathFile;
    std::string output;
    float width = 2.0f;
    float lift = 0.02f;
    std::string name = "Road";
    cli.add_option("--path", pathFile, "JSON file with the road's points")->required();
    cli.add_option("--out", output, "Mesh JSON to write (the scene's road address plus .json)")->required();
    cli.add_option("--width", width, "Road width in world units")->check(CLI::PositiveNumber);
    cli.add_option("--lift", lift, "Height above the ground");
    cli.add_option("--name", name, "Mesh name");
    CLI11_PARSE(cli, argc, argv);
    try {
        auto mesh = Engine::Render::RoadMeshBuilder::Build(ReadPath(pathFile), width, lift);
        mesh.Name = name;
        std::ofstream out(output);
        if (!(out << mesh.ToJson() << '\n')) {
            throw std::runtime_error(fmt::format("{}: cannot write", output));
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "orv-road-mesh: " << error.what() << '\n';
        return 1;
    }
}
