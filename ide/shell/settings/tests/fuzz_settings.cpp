// Loads every settings key from arbitrary file content.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "velbric/savefile.h"
#include "velbric/settings.h"

// Feeds the fuzzer's bytes, written to one temporary file, to the application, view and editor
// loaders in turn; their results are ignored, since only a crash or sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = "/tmp/fuzz_settings_" + std::to_string(getpid()) + ".ini";
  // Constructed after the path, so destroyed before it: the path still exists when unlink runs.
  static const struct Cleanup {
    ~Cleanup() { unlink(file.c_str()); }
  } cleanup;
  velbric::WriteFileAtomic(file, std::string(reinterpret_cast<const char*>(data), size));
  velbric::AppSettings app;
  velbric::LoadAppSettings(app, file);
  velbric::ViewOptions view;
  velbric::LoadViewOptions(view, file);
  velbric::EditorAppearance editor = velbric::DefaultEditorAppearance("Courier");
  velbric::LoadEditorSettings(editor, file);
  return 0;
}
