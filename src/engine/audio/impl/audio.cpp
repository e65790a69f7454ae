// Audio clips: tones, and the header of WAV files (the samples themselves are
// read by the backend that plays them).

#include "engine/audio/audio.h"

#include <array>
#include <cstring>
#include <fstream>

namespace reach {
namespace {

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveExtensible = 0xFFFE;

// Each byte is widened to 32 bits before its shift, so the top one never lands in a signed int's
// sign bit; reading bytewise also makes host byte order and alignment irrelevant.
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Returns false in every case, so a check can report and leave in one statement; a null `error`
// just drops the reason.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

void AudioClip::Reflect(TypeBuilder<AudioClip>& t) {
  t.Field("file", &AudioClip::file_);
  t.Field("frequency", &AudioClip::frequency_);
  t.Field("seconds", &AudioClip::seconds_);
  t.AfterLoad(&AudioClip::ReadFile);
}

// A clip without `file` succeeds untouched, as a tone. A failure puts the field and file name
// before LoadWav's reason, as in "file: a.wav: cannot open the file".
bool AudioClip::ReadFile(const std::filesystem::path& assets_dir, std::string& error) {
  if (file_.empty()) return true;
  if (LoadWav(assets_dir / file_, &error)) return true;
  error = "file: " + file_ + ": " + error;
  return false;
}

std::unique_ptr<AudioClip> AudioClip::Tone(float frequency, float seconds) {
  auto clip = std::make_unique<AudioClip>();
  clip->frequency_ = frequency;
  clip->seconds_ = seconds;
  return clip;
}

// A negative `seconds_` counts as 0, a length AudioSystem::Play refuses. For a WAV, 66150 frames
// at 44100 Hz give 1.5 seconds.
float AudioClip::length() const {
  if (isTone()) return seconds_ > 0 ? seconds_ : 0;
  if (sample_rate_ <= 0) return 0;
  return static_cast<float>(static_cast<double>(frames_) / sample_rate_);
}

// Walks the file chunk by chunk until "data", holding the format in locals. The members are
// assigned only after the last check, so a failed load leaves the clip as it was.
bool AudioClip::LoadWav(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot open the file");
  std::error_code ec;
  const uintmax_t file_size = std::filesystem::file_size(path, ec);
  if (ec) return Fail(error, "cannot read the file's size");

  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF WAVE file");

  uint16_t format = 0, channels = 0, bits = 0, block_align = 0;
  uint32_t rate = 0;
  bool have_format = false;
  // Kept in step with the stream's position, to work out how many bytes are left once the data
  // chunk is found.
  uintmax_t offset = sizeof riff;
  for (;;) {
    unsigned char header[8];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
      return Fail(error, have_format ? "no data chunk" : "no fmt chunk");
    offset += sizeof header;
    const uint32_t size = Le32(header + 4);
    if (std::memcmp(header, "fmt ", 4) == 0) {
      std::array<unsigned char, 40> fmt{};
      // The upper bound keeps the read below inside the 40-byte buffer; the lower one ensures that
      // the fields up to `bits` were really read.
      if (size < 16 || size > fmt.size()) return Fail(error, "malformed fmt chunk");
      if (!in.read(reinterpret_cast<char*>(fmt.data()), size)) return Fail(error, "truncated file");
      format = Le16(&fmt[0]);
      channels = Le16(&fmt[2]);
      rate = Le32(&fmt[4]);
      block_align = Le16(&fmt[12]);
      bits = Le16(&fmt[14]);
      // The extensible form keeps the real format in its sub-format GUID.
      if (format == kWaveExtensible && size >= 26) format = Le16(&fmt[24]);
      have_format = true;
      // Chunks are padded to an even length, so an odd size is followed by one byte that it does
      // not count.
      in.seekg(size & 1, std::ios::cur);
      offset += size + (size & 1);
      continue;
    }
    if (std::memcmp(header, "data", 4) == 0) {
      if (!have_format) return Fail(error, "data before the fmt chunk");
      if (format != kWavePcm && format != kWaveFloat)
        return Fail(error, "unsupported sample format (PCM or float only)");
      // A zero block_align would divide by zero below, and a zero rate would leave the clip
      // without a length.
      if (channels == 0 || rate == 0 || block_align == 0 || bits == 0)
        return Fail(error, "malformed fmt chunk");
      // Streaming writers leave the size open; the file's end bounds it.
      const uintmax_t available = file_size > offset ? file_size - offset : 0;
      const uintmax_t data = std::min<uintmax_t>(size, available);
      // With a path set, isTone() turns false and length() counts frames instead of using
      // `seconds_`.
      loaded_path_ = path;
      sample_rate_ = static_cast<int>(rate);
      channels_ = channels;
      bits_per_sample_ = bits;
      // Whole frames only: 1002 bytes with a block_align of 4 make 250 frames, and the last two
      // bytes are ignored.
      frames_ = static_cast<int64_t>(data / block_align);
      return true;
    }
    in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
    offset += size + (size & 1);
    if (!in) return Fail(error, "truncated file");
  }
}

}  // namespace reach
