#include "diagrams/diagram_log.h"

Q_LOGGING_CATEGORY(lcDiagrams, "orvanta.diagrams")
