// The browser side of sdl_haptics_web.cpp.
mergeInto(LibraryManager.library, {
  rowfire_can_vibrate: function() {
    return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function';
  },
  // 0 stops what vibrates.
  rowfire_vibrate: function(milliseconds) {
    navigator.vibrate(milliseconds);
  },
});
