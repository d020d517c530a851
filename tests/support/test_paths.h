#pragma once

#include <QString>

namespace testsupport {

// Folders of the build that ctest passes in, so tests can find fixtures
// and the built executable wherever the build lives.
QString sourceDir();                       // the checkout's root
QString binaryDir();                       // the build folder's root
QString fixturePath(const QString& relative);   // under tests/fixtures
QString orvantaExecutable();               // the built application

} // namespace testsupport
