#pragma once
// Typed assets from content/assets/PATH.yaml, loaded once and shared by
// identity: every reference to one path is the same Object, owned here for
// the store's lifetime. Internal to the content loader.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_document.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"

namespace reach::content {

class AssetStore {
 public:
  // `label_dir` prefixes file names in messages ("content/assets").
  AssetStore(std::filesystem::path dir, std::string label_dir, const LayerTable& layers);
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  // Registered type of the asset, reading its file once. Null when there is
  // no such file (reported at `at` of `from`) or its header is broken.
  const TypeInfo* TypeOf(std::string_view path, const Document& from, NodeId at,
                         std::vector<ContentError>& errors);
  // Every check of the asset and of the assets it references; true when it loads.
  bool Check(std::string_view path, std::vector<ContentError>& errors);
  // The shared object; null (errors appended) when it can't load.
  Object* Load(std::string_view path, std::vector<ContentError>& errors);

  // Paths of every asset file under the directory, sorted.
  std::vector<std::string> ListAll() const;

 private:
  struct Entry;
  class Values;
  Entry* Read(std::string_view path);
  void CheckFields(Entry& e);
  void Fill(Entry& e);

  std::filesystem::path dir_;
  std::string label_dir_;
  const LayerTable& layers_;
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
};

}  // namespace reach::content
