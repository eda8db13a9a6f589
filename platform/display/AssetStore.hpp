// The picture store: loads a folder of the install directory (single pictures and atlases,
// an atlas being a JSON of named regions beside its picture) off the main thread, and hands
// out pictures by name and by name prefix.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Texture.hpp"

namespace pf {

class AssetStore {
public:
    AssetStore();
    ~AssetStore();

    void setVerbose(bool on) { _verbose = on; }

    // Queues every file of an install-folder directory and loads them. `progress` receives the
    // loaded fraction after each file; exactly 1 once, when every file has loaded. A file that
    // cannot be read or decoded is logged with its path, and the fraction then never reaches 1.
    void loadFolder(const std::string& relativeDir, std::function<void(double)> progress);

    // nullptr when the store has no picture of that name.
    TexturePtr getTexture(const std::string& name) const;
    // Every picture whose name begins with the prefix, in name order ignoring letter case.
    std::vector<TexturePtr> getTextures(const std::string& prefix) const;
    std::vector<std::string> getTextureNames(const std::string& prefix) const;
    void addTexture(const std::string& name, TexturePtr texture);
    std::size_t size() const { return _textures.size(); }

    // Registers an atlas from its JSON text and decoded picture; false when the JSON is unusable.
    bool addAtlas(const std::string& json, std::shared_ptr<TextureData> picture,
                  const std::string& sourcePath);

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
    std::map<std::string, TexturePtr> _textures;
    bool _verbose = false;
};

}  // namespace pf
