#include "app/window_game.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include "engine/ads/ad_sdk.h"
#include "engine/audio/audio.h"
#include "engine/core/input.h"
#include "engine/core/world.h"

#include "app/controls.h"
#include "app/window_audio.h"
#include "app/window_fonts.h"
#include "app/window_gl.h"
#include "app/window_hand_feedback.h"
#include "app/window_loading.h"
#include "app/window_overlay.h"
#include "app/window_scene_renderer.h"
#include "app/window_tools.h"
#include "ui/shell_settings.h"

namespace reach::app {
namespace {

KeyCode ToKeyCode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back button, as on every engine
      return KeyCode::Escape;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// Left, right, middle: the engine's buttons 0, 1, 2.
std::optional<int> ToButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return std::nullopt;
  }
}

std::optional<GamepadButton> ToPadButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DPadRight;
    default:
      return std::nullopt;
  }
}

// SDL's axis range to -1..1 with a radial dead zone, y up.
Vector2 StickValue(Sint16 x, Sint16 y) {
  constexpr float kDeadZone = 0.2f;
  Vector2 v{static_cast<float>(x) / 32767.0f, -static_cast<float>(y) / 32767.0f};
  const float length = glm::length(v);
  if (length <= kDeadZone) return {0, 0};
  const float scaled = std::min(1.0f, (length - kDeadZone) / (1 - kDeadZone));
  return v * (scaled / length);
}

}  // namespace

// Loads shorter than this (seconds) show no loading screen.
constexpr double kLoadingScreenDelay = 0.1;

// The finger id the left mouse button plays; real fingers have small ids.
constexpr int kMouseFinger = 1 << 20;

struct GameWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool imgui_sdl = false, imgui_gl = false;
  std::unique_ptr<SceneRenderer> scene;
  WindowTools tools;  // F1, F3, F4
  HandFeedback hands;
  Uint64 last_counter = 0;
  int width = 0, height = 0;       // drawable pixels
  float scale_x = 1, scale_y = 1;  // drawable pixels per window unit
  bool mouse_finger = false;       // the left button is down as a finger
  bool vsync = false;
  bool drawing = true;
  double frame_seconds = 1.0 / 60;  // the display's refresh period
  Uint64 last_present = 0;
  int shown_fullscreen = 0, shown_vsync = 1, shown_quality = 2;  // as last applied
  Uint64 last_loading = 0;  // when a loading screen was last shown
  Uint64 load_started = 0;  // the first step of the load under way
  Uint64 last_step = 0;     // its latest step
  bool gamepads = false;    // SDL's controller subsystem is up
  std::vector<SDL_GameController*> pads;
  Sint16 axes[SDL_CONTROLLER_AXIS_MAX] = {};  // of the pad moved last
  bool triggers[2] = {false, false};          // left, right: held past half way
  bool captured = false;                      // the mouse turns the view, unseen
  int captured_in_load = 0;                   // the scene load it was captured in
  Vector2 sent_sticks[2] = {{0, 0}, {0, 0}};

  void Capture(bool on) {
    if (on == captured) return;
    captured = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  }
  void OpenPad(int device) {
    if (!SDL_IsGameController(device)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(device)) pads.push_back(pad);
  }
  void ClosePad(SDL_JoystickID id) {
    std::erase_if(pads, [id](SDL_GameController* pad) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) return false;
      SDL_GameControllerClose(pad);
      return true;
    });
  }

  ~Impl() {
    Capture(false);
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
    if (gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    scene.reset();
    if (imgui_gl) ImGui_ImplOpenGL3_Shutdown();
    if (imgui_sdl) ImGui_ImplSDL2_Shutdown();
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void UpdateSize() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &width, &height);
    scale_x = ww > 0 ? static_cast<float>(width) / static_cast<float>(ww) : 1;
    scale_y = wh > 0 ? static_cast<float>(height) / static_cast<float>(wh) : 1;
  }
  // A window point (origin top-left) in drawable pixels, origin top-left.
  Vector2 Pixels(float x, float y) const { return {x * scale_x, y * scale_y}; }
  // The engine's pointer space: pixels, origin bottom-left.
  Vector2 Engine(Vector2 top_left) const {
    return {top_left.x, static_cast<float>(height) - top_left.y};
  }
  Vector2 Finger(float nx, float ny) const {
    return Engine({nx * static_cast<float>(width), ny * static_cast<float>(height)});
  }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::Open(int width, int height, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL may fall back to a driver that shows nothing; that
  // is only wanted when asked for (SDL_VIDEODRIVER=offscreen, for tests).
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!std::getenv("SDL_VIDEODRIVER") && driver &&
      (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display; SDL_VIDEODRIVER=offscreen draws without one";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // REACH_GL=es3 asks for the phone's API, OpenGL ES 3.0, so the desktop can
  // check that the renderer stays within it.
#ifdef __EMSCRIPTEN__
  const bool es = true;  // WebGL 2
#else
  const char* api = std::getenv("REACH_GL");
  const bool es = api && std::string_view(api) == "es3";
#endif
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  impl->window =
      SDL_CreateWindow("Reach", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    error = SDL_GetError();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
            SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // Vsync where the driver has it; else Present caps the rate at the display's.
  impl->vsync = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    impl->frame_seconds = 1.0 / mode.refresh_rate;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the player's files
  LoadUiFonts();
  impl->imgui_sdl = ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->context);
  impl->imgui_gl = ImGui_ImplOpenGL3_Init(ContextIsEs() ? "#version 300 es" : "#version 330 core");
  if (!impl->imgui_sdl || !impl->imgui_gl) {
    error = "the UI renderer could not start";
    return nullptr;
  }
  impl->scene = std::make_unique<SceneRenderer>();
  impl->scene->SetAccents(&impl->hands.accents());
  impl->UpdateSize();
  // Pads present now arrive as added-device events at the first poll.
  impl->gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

void GameWindow::Attach(World& world, bool player_closes_ads) {
  if (auto* ads = world.GetSystem<AdSdk>(); ads && player_closes_ads) ads->SetAutoCloseSeconds(-1);
  // Sound where the machine has an output device; silent otherwise.
  if (auto* audio = world.GetSystem<AudioSystem>()) {
    std::string error;
    if (auto backend = OpenSdlAudio(error)) {
      audio->SetBackend(std::move(backend));
    } else {
      std::fprintf(stderr, "reach: no sound (%s)\n", error.c_str());
    }
  }
  world.SetRenderCallback([this, &world] { Render(world); });
  world.SetLoadProgressCallback([this](const LoadProgress& p) { ShowLoading(p); });
}

bool GameWindow::PumpEvents(World& world) {
  Impl& m = *impl_;
  Input& input = world.input();
  AdSdk* ads = world.GetSystem<AdSdk>();
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.UpdateSize();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          m.Capture(false);
          input.QueueFocusLost();
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        m.Capture(false);
        input.QueueFocusLost();
        break;
      case SDL_CONTROLLERDEVICEADDED:
        m.OpenPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        m.ClosePad(e.cdevice.which);
        std::fill(std::begin(m.axes), std::end(m.axes), Sint16{0});
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (const auto button = ToPadButton(e.cbutton.button)) {
          if (e.type == SDL_CONTROLLERBUTTONDOWN)
            input.QueueGamepadButtonDown(*button);
          else
            input.QueueGamepadButtonUp(*button);
        }
        break;
      case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) break;
        m.axes[e.caxis.axis] = e.caxis.value;
        const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        if (!left && e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) break;
        // Pressed past half way, let go below a quarter: no chatter in between.
        bool& held = m.triggers[left ? 0 : 1];
        const GamepadButton button =
            left ? GamepadButton::LeftTrigger : GamepadButton::RightTrigger;
        if (!held && e.caxis.value > 16384) {
          held = true;
          input.QueueGamepadButtonDown(button);
        } else if (held && e.caxis.value < 8192) {
          held = false;
          input.QueueGamepadButtonUp(button);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        const KeyCode key = ToKeyCode(e.key.keysym.sym);
        if (key == KeyCode::None) break;
        if (e.type == SDL_KEYDOWN) m.tools.OnKeyDown(key);
        if (m.tools.WantsKeyboard()) break;
        if (key == KeyCode::Escape && e.type == SDL_KEYDOWN) m.Capture(false);  // and pauses
        if (e.type == SDL_KEYDOWN)
          input.QueueKeyDown(key);
        else
          input.QueueKeyUp(key);
        break;
      }
      case SDL_MOUSEMOTION:
        if (m.tools.WantsPointer()) break;
        // Touches arrive as finger events too; SDL's mouse copies of them are dropped.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (m.captured) {
          input.QueueLook({static_cast<float>(e.motion.xrel) * m.scale_x,
                           -static_cast<float>(e.motion.yrel) * m.scale_y});
          break;
        }
        input.QueuePointerMove(
            m.Engine(m.Pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
        if (m.mouse_finger)
          input.QueueTouchMove(kMouseFinger, m.Engine(m.Pixels(static_cast<float>(e.motion.x),
                                                               static_cast<float>(e.motion.y))));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (m.tools.WantsPointer()) break;
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const auto button = ToButton(e.button.button);
        if (!button) break;
        if (m.captured) {
          // The buttons fire the hands: left the blue (left) one, right the red.
          const KeyCode hand = *button == 0   ? kBlueHandKey
                               : *button == 1 ? kRedHandKey
                                              : KeyCode::None;
          if (hand == KeyCode::None) break;
          if (e.type == SDL_MOUSEBUTTONDOWN)
            input.QueueKeyDown(hand);
          else
            input.QueueKeyUp(hand);
          break;
        }
        const Vector2 top_left =
            m.Pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN && *button == 0 && !m.mouse_finger &&
            ClickCapturesMouse(world, m.Engine(top_left))) {
          m.Capture(true);
          m.captured_in_load = world.sceneLoadCount();
          break;  // the click that captures does nothing else
        }
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          // An advert over the game takes the click.
          if (ads && ClickAds(*ads, top_left, m.width, m.height)) break;
          input.QueuePointerDown(*button, m.Engine(top_left));
          // The game is played by touch: the left button is also a finger, so
          // the joystick and view drags work with a mouse as on a phone.
          if (*button == 0 && !m.mouse_finger) {
            m.mouse_finger = true;
            input.QueueTouchBegin(kMouseFinger, m.Engine(top_left));
          }
        } else {
          input.QueuePointerUp(*button, m.Engine(top_left));
          if (*button == 0 && m.mouse_finger) {
            m.mouse_finger = false;
            input.QueueTouchEnd(kMouseFinger, m.Engine(top_left));
          }
        }
        break;
      }
      case SDL_FINGERDOWN: {
        const Vector2 p = m.Finger(e.tfinger.x, e.tfinger.y);
        const Vector2 top_left{p.x, static_cast<float>(m.height) - p.y};
        if (ads && ClickAds(*ads, top_left, m.width, m.height)) break;
        input.QueueTouchBegin(static_cast<int>(e.tfinger.fingerId), p);
        break;
      }
      case SDL_FINGERMOTION:
        input.QueueTouchMove(static_cast<int>(e.tfinger.fingerId),
                             m.Finger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        input.QueueTouchEnd(static_cast<int>(e.tfinger.fingerId),
                            m.Finger(e.tfinger.x, e.tfinger.y));
        break;
      default:
        break;
    }
  }
  // Only moves are sent, so a script's sticks stand until a pad moves.
  const Vector2 sticks[2] = {
      StickValue(m.axes[SDL_CONTROLLER_AXIS_LEFTX], m.axes[SDL_CONTROLLER_AXIS_LEFTY]),
      StickValue(m.axes[SDL_CONTROLLER_AXIS_RIGHTX], m.axes[SDL_CONTROLLER_AXIS_RIGHTY])};
  for (int i = 0; i < 2; ++i)
    if (sticks[i] != m.sent_sticks[i]) {
      m.sent_sticks[i] = sticks[i];
      input.SetGamepadStick(i ? GamepadStick::Right : GamepadStick::Left, sticks[i]);
    }
  // The pointer comes back for what needs it: a pause, an advert, another scene.
  if (m.captured && (world.paused() || (ads && ads->ShownFullscreen()) ||
                     world.sceneLoadCount() != m.captured_in_load))
    m.Capture(false);
  ApplyDisplaySettings(world);
  m.UpdateSize();
  input.SetScreenSize(m.width, m.height);
  return open;
}

void GameWindow::ApplyDisplaySettings(World& world) {
  Impl& m = *impl_;
  // A map lookup per key and frame: the store keeps its values in memory.
  const int fullscreen = game::ReadShellSetting(world, game::kFullscreen);
  if (fullscreen != m.shown_fullscreen) {
    m.shown_fullscreen = fullscreen;
    SDL_SetWindowFullscreen(m.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  const int vsync = game::ReadShellSetting(world, game::kVsync);
  if (vsync != m.shown_vsync) {
    m.shown_vsync = vsync;
    m.vsync = SDL_GL_SetSwapInterval(vsync) == 0 && vsync == 1;
  }
  const int quality = game::ReadShellSetting(world, game::kGraphicsQuality);
  if (quality != m.shown_quality) {
    m.shown_quality = quality;
    m.scene->SetQuality(quality);
  }
}

float GameWindow::NextDelta() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const double seconds = static_cast<double>(now - impl_->last_counter) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
  const bool first = impl_->last_counter == 0;
  impl_->last_counter = now;
  if (first || seconds <= 0) return 1.0f / 60.0f;
  return static_cast<float>(std::min(seconds, 0.1));
}

WindowTools& GameWindow::tools() { return impl_->tools; }

void GameWindow::LoadContentSounds(const std::filesystem::path& content_dir) {
  impl_->hands.LoadSounds(content_dir / "assets" / "sounds");
}

void GameWindow::SetDrawing(bool on) { impl_->drawing = on; }

void GameWindow::Render(World& world) {
  Impl& m = *impl_;
  // Every frame, drawn or not, so a shot taken after stepping ahead shows
  // a reaction that began while nothing was drawn.
  m.hands.Update(world);
  if (!m.drawing) return;
  m.tools.BeforeView(world);
  m.scene->SetToolLines(m.tools.lines());
  m.scene->Draw(world, m.width, m.height);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  DrawOverlay(world, m.width, m.height, m.scene.get());
  m.tools.SetMeshesDrawn(m.scene->drawnObjects());
  m.tools.Draw(world, m.width, m.height);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void GameWindow::DrawLoading(const LoadProgress& progress) {
  Impl& m = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, m.width, m.height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  DrawLoadingScreen(*ImGui::GetForegroundDrawList(), progress, m.width, m.height);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void GameWindow::ShowLoading(const LoadProgress& progress) {
  Impl& m = *impl_;
  // A load finishing is followed by the game's own frame.
  if (!m.drawing || progress.fraction >= 1) return;
  const Uint64 now = SDL_GetPerformanceCounter();
  auto seconds = [](Uint64 ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
  };
  // A mesh built in the frame after its scene belongs to the same load.
  if (progress.fraction <= 0 &&
      (progress.stage == LoadStage::Scene || seconds(now - m.last_step) > 0.5))
    m.load_started = now;
  m.last_step = now;
  // A short load shows no screen: the last frame stands for its few
  // milliseconds instead of a flash (between the title card and the menu).
  if (seconds(now - m.load_started) < kLoadingScreenDelay) return;
  if (seconds(now - m.last_loading) < m.frame_seconds) return;
  m.last_loading = now;
  DrawLoading(progress);
  SDL_GL_SwapWindow(m.window);
  // Keeps the desktop from calling the window unresponsive during a long
  // build; the events wait in SDL's queue for the next frame.
  SDL_PumpEvents();
}

bool GameWindow::SaveScreenshot(const std::filesystem::path& file, std::string& error) const {
  const Impl& m = *impl_;
  if (m.width <= 0 || m.height <= 0) {
    error = "the window has no area";
    return false;
  }
  const auto row = static_cast<size_t>(m.width) * 4;
  std::vector<unsigned char> pixels(row * static_cast<size_t>(m.height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up, PNG rows top-down; the image is opaque as shown.
  std::vector<unsigned char> flipped(pixels.size());
  for (int y = 0; y < m.height; ++y)
    std::copy_n(
        pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
        flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(m.height - 1 - y)));
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(file.string().c_str(), m.width, m.height, 4, flipped.data(),
                      static_cast<int>(row))) {
    error = "could not write " + file.string();
    return false;
  }
  return true;
}

void GameWindow::Finish() { glFinish(); }

int GameWindow::drawnObjects() const { return impl_->scene->drawnObjects(); }

void GameWindow::Present() {
  Impl& m = *impl_;
  SDL_GL_SwapWindow(m.window);
#ifdef __EMSCRIPTEN__
  return;  // the browser's animation callback paces the frames
#endif
  // Offscreen and virtual displays swap at once: hold the frame to the
  // display's period rather than spin at hundreds of frames a second.
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 now = SDL_GetPerformanceCounter();
  if (m.last_present != 0) {
    const double spent = static_cast<double>(now - m.last_present) / freq;
    if (spent < m.frame_seconds * 0.9 || !m.vsync) {
      const double wait = m.frame_seconds - spent;
      if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
  }
  m.last_present = SDL_GetPerformanceCounter();
}

}  // namespace reach::app
