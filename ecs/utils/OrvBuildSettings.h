#pragma once

#include <string>
#include <string_view>

namespace Orv::Ecs {

// What the build stamps into the "BuildSettings" resource.
struct OrvBuildSettings {
    static inline const std::string FileName = "BuildSettings";
    static inline const std::string FilePath = "/Resources/" + FileName + ".json";

    int VersionCode = 0;

    // The build tools write other members into the same file (the service keys, say); they are ignored.
    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("VersionCode", VersionCode);
    }

    // Reads the resource's JSON object: a missing "VersionCode" leaves 0. Raises std::runtime_error, naming
    // the file and the member, for text that is not a JSON object or a code that is not an integer.
    static OrvBuildSettings FromJson(std::string_view text);
    // The application's version, as the project declares it.
    static std::string ApplicationVersion();
};

} // namespace Orv::Ecs
