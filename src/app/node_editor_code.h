#pragma once

#include <QString>

// The code an assistant's message offers: the first fenced block (without
// a cpp or c++ tag), trimmed; the whole message when it has no block.
QString codeCandidateFromMessage(const QString& message);
