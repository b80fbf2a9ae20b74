#pragma once

#include <string>
#include <vector>

namespace Engine::Scene {

class GameObject;

// A loaded scene: its root objects in order and where it came from. The scene manager owns scenes; the
// persistent scene holds the roots marked to survive single-mode loads.
class Scene {
public:
    Scene(int handle, std::string name, std::string address, int buildIndex)
        : _handle(handle), _name(std::move(name)), _address(std::move(address)), _buildIndex(buildIndex)
    {
    }

    int Handle() const { return _handle; }
    const std::string& Name() const { return _name; }
    // The address it was loaded from; empty for scenes made in code.
    const std::string& Address() const { return _address; }
    // Its index in the build list, or -1 when it is not in the list.
    int BuildIndex() const { return _buildIndex; }
    [[nodiscard]] bool IsLoaded() const { return _isLoaded; }
    [[nodiscard]] const std::vector<GameObject*>& GetRootGameObjects() const { return _roots; }
    [[nodiscard]] std::size_t RootCount() const { return _roots.size(); }

private:
    friend class SceneManager;
    friend class Transform;

    int _handle;
    std::string _name;
    std::string _address;
    int _buildIndex;
    bool _isLoaded = true;
    std::vector<GameObject*> _roots;
};

} // namespace Engine::Scene
