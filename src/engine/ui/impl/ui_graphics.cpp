/*
 * Lists the fields of sprites and graphics that reflection can reach, and looks up a sprite's
 * texture file after loading.
 */
#include "engine/ui/ui_graphics.h"

namespace reach {

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
  t.Field("texture", &Sprite::texture_);
  t.Field("rect", &Sprite::rect_);
  t.AfterLoad(&Sprite::CheckTexture);
}

// An empty texture name passes and leaves texture_file_ as it was. Otherwise the result of
// FindImageFile decides, and a false return goes back to the caller along with error.
bool Sprite::CheckTexture(const std::filesystem::path& assets_dir, std::string& error) {
  if (texture_.empty()) return true;
  return FindImageFile(assets_dir, texture_, "texture", texture_file_, error);
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color_);
  t.Field("raycastTarget", &Graphic::raycast_target_);
}

void Image::Reflect(TypeBuilder<Image>& t) {
  // Naming the base means color and raycastTarget need not be listed again here.
  t.Base<Graphic>();
  t.Field("sprite", &Image::sprite_);
  t.Field("type", &Image::type_);
  t.Field("fillMethod", &Image::fill_method_);
  t.Field("fillOrigin", &Image::fill_origin_);
  t.Field("fillAmount", &Image::fill_amount_);
}

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
  t.Base<Graphic>();
  t.Field("texture", &RawImage::texture_);
}

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>();
  t.Field("text", &Text::text_);
  t.Field("fontSize", &Text::font_size_);
  t.Field("alignment", &Text::alignment_);
}

}  // namespace reach
