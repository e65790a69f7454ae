// SDL2's audio calls these helpers of emscripten's JavaScript library; a
// Debian-built SDL2, unlike emscripten's own port, doesn't ask for them, so
// this empty function does (main calls it).
mergeInto(LibraryManager.library, {
  reach_web_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  reach_web_sdl_helpers: function() {},
});
