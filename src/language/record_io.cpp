#include "language/record_io.h"

WriteResult lineOfForm(LineValues& values, const InstructionForm& form)
{
    QString tmpl = QStringLiteral("{label}[");
    for (const LinePattern::Piece& piece : form.pattern.pieces()) {
        if (!piece.slot) {
            tmpl += piece.text;
            continue;
        }
        if (piece.slotClass == LinePattern::SlotClass::Rest)
            values.allowUnderscore(piece.text);
        tmpl += QLatin1Char('{') + piece.text + QLatin1Char('}');
    }
    return lineFrom(values, tmpl);
}
