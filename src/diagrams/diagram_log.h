#pragma once

#include <QLoggingCategory>

// The diagram pipeline's trace lines go to Qt's debug output under one
// category, so they can be silenced (QT_LOGGING_RULES="orvanta.diagrams.debug=false")
// without touching the application log.
Q_DECLARE_LOGGING_CATEGORY(lcDiagrams)
