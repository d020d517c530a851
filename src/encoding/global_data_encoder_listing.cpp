#include "encoding/global_data_encoder.h"

QString GlobalDataEncoder::getStructuredArrayFormatted(bool chinese) const
{
    Q_UNUSED(chinese);
    return QString();
}
