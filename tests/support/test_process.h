#pragma once

#include <QTemporaryDir>

// What the main of every test program does around its application object:
// gtest reads its arguments, the process gets a private HOME (and XDG
// folders in it) so that no test touches the user's settings, and the
// logger gets the product's pattern at debug level.
namespace testsupport {

// False when the private home cannot be made (the program then fails).
bool prepareTestProcess(int* argc, char** argv, const QTemporaryDir& home);

// Organization and application name as the product sets them, so QSettings
// of the code under test land in the private home; then every test.
int runAllTests();

} // namespace testsupport
