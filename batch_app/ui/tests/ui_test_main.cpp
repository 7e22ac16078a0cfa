// The window tests need a QApplication and no display: they run on Qt's offscreen platform
// unless the caller asked for another one.
#include <gtest/gtest.h>

#include <QApplication>

// Qt and fontconfig keep caches for the life of the process that LeakSanitizer reports at exit;
// only their frames are excused.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libQt6Gui\n"
         "leak:libQt6Widgets\n"
         "leak:libQt6Core\n"
         "leak:libQt6UiTools\n"
         "leak:libdbus\n"
         "leak:libglib\n";
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
