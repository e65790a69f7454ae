#pragma once
// Things drawn in a UI rectangle: images (a sprite, optionally drawn as a
// partial fill), raw images (a texture such as a camera's render texture) and
// text labels. Each is a Graphic: a colour and whether it takes pointer hits.
// A graphic needs a RectTransform on its object to be laid out and hit.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ui_revision.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_rect.h"

namespace reach {

// A region of a texture file in content (relative to content/assets).
class Sprite final : public Object {
 public:
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string path) { texture_ = std::move(path); }
  // Pixel region inside the texture; zero size means the whole texture.
  const Rect& rect() const { return rect_; }
  void SetRect(const Rect& r) { rect_ = r; }
  // The texture's file as found when the asset loaded; empty before, or for none.
  const std::filesystem::path& textureFile() const { return texture_file_; }
  // After content set the fields: checks that `texture` is a readable image.
  bool CheckTexture(const std::filesystem::path& assets_dir, std::string& error);

  static void Reflect(TypeBuilder<Sprite>& t);

 private:
  std::string texture_;
  Rect rect_;
  std::filesystem::path texture_file_;
};

class Graphic : public Component {
 public:
  const Color& color() const { return color_; }
  void SetColor(const Color& c) {
    color_ = c;
    ui_detail::LayoutInputChanged();
  }
  // Whether the pointer can hit it; false lets hits through to what lies beneath.
  bool raycastTarget() const { return raycast_target_; }
  void SetRaycastTarget(bool on) {
    raycast_target_ = on;
    ui_detail::LayoutInputChanged();
  }

  RectTransform* rectTransform() const { return FindRectTransform(gameObject()); }

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  Graphic() = default;
  explicit Graphic(const Color& c) : color_(c) {}

 private:
  Color color_{1, 1, 1, 1};
  bool raycast_target_ = true;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Graphic {
 public:
  const Ref<Sprite>& sprite() const { return sprite_; }
  void SetSprite(Ref<Sprite> s) { sprite_ = s; }
  ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fill_method_; }
  void SetFillMethod(FillMethod m) { fill_method_ = m; }
  // Which edge or corner the fill grows from (0 = left / bottom / first corner).
  int fillOrigin() const { return fill_origin_; }
  void SetFillOrigin(int o) { fill_origin_ = o; }
  // Drawn share of a Filled image, 0 (nothing) .. 1 (all).
  float fillAmount() const { return Clamp01(fill_amount_); }
  void SetFillAmount(float a) { fill_amount_ = Clamp01(a); }

  static void Reflect(TypeBuilder<Image>& t);

 private:
  Ref<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fill_method_ = FillMethod::Horizontal;
  int fill_origin_ = 0;
  float fill_amount_ = 1;
};

class RawImage final : public Graphic {
 public:
  const Ref<RenderTexture>& texture() const { return texture_; }
  void SetTexture(Ref<RenderTexture> t) { texture_ = t; }

  static void Reflect(TypeBuilder<RawImage>& t);

 private:
  Ref<RenderTexture> texture_;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text final : public Graphic {
 public:
  Text() : Graphic(Color{0.196f, 0.196f, 0.196f, 1}) {}

  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  // Into the text's own buffer: no allocation while it has room, for text
  // written again and again in play.
  void AssignText(std::string_view t) { text_.assign(t); }
  void AppendText(std::string_view more) { text_.append(more); }
  int fontSize() const { return font_size_; }
  void SetFontSize(int size) { font_size_ = size; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }

  static void Reflect(TypeBuilder<Text>& t);

 private:
  std::string text_;
  int font_size_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace reach

REACH_ENUM(reach::ImageType, {{"Simple", 0}, {"Filled", 1}});
REACH_ENUM(
    reach::FillMethod,
    {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
REACH_ENUM(reach::TextAnchor, {{"UpperLeft", 0},
                               {"UpperCenter", 1},
                               {"UpperRight", 2},
                               {"MiddleLeft", 3},
                               {"MiddleCenter", 4},
                               {"MiddleRight", 5},
                               {"LowerLeft", 6},
                               {"LowerCenter", 7},
                               {"LowerRight", 8}});
