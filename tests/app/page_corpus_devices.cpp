/*
 * Builds the interpolation, encoder and FPGA lines of the corpus. Each generator takes its ranges
 * and words from the family's own tables, so a word added there is covered without a change here.
 * The first two combine their fields in nested loops, while the FPGA one varies a single parameter
 * at a time to keep the number of lines down. The generators share no state and can be called in
 * any order.
 */
#include "page_corpus.h"

#include "language/family_encode.h"
#include "language/family_fpga.h"
#include "language/family_interpolation.h"

namespace pagecorpus {

QStringList interpolationLines()
{
    const InterpolationFamily& i = interpolationFamily();
    const QString label = QStringLiteral("L1_3[插补_");
    const QStringList variables{QStringLiteral("K0"), QStringLiteral("K2"), QStringLiteral("K40")};
    // The two ends plus 2 and 3; a count that falls outside the range or repeats an end does no
    // harm here.
    const QStringList counts{n(i.axisCounts.minimum), QStringLiteral("2"), QStringLiteral("3"), n(i.axisCounts.maximum)};
    QStringList lines;
    for (const QString& variable : variables)
        lines << label + QStringLiteral("坐标切换_%1]-->").arg(variable);
    for (const QString& form : i.coordinateForms.texts())
        for (const QString& count : counts)
            for (const QString& variable : variables) {
                // The plain numbers are written as qint64 because a braced list needs one common
                // type.
                for (qint64 v : {i.values.minimum, qint64(0), qint64(100), i.values.maximum})
                    lines << label + QStringLiteral("线性插补_%1_%2_%3_%4]-->").arg(form, count, variable, n(v));
                // Only modes 1 and 2 are combined with a circle method; the linear form above ends
                // in a value instead.
                for (const QString& mode : {i.modes.textOf(1), i.modes.textOf(2)})
                    for (const QString& method : i.circleMethods.texts())
                        lines << label + QStringLiteral("%1_%2_%3_%4_%5]-->").arg(mode, form, count, variable, method);
                // A switch naming one to four coordinate values, with an empty one among them.
                for (const char* values : {"1", "1,2", "15,,-128", "1,2,3,255"})
                    lines << label + QStringLiteral("坐标切换_%1_%2_%3_%4]-->").arg(form, count, variable, QString::fromLatin1(values));
            }
    return lines;
}

// Each mode gives 4 axes * 4 encoders * 4 ratio pairs = 64 lines. The encoder texts include a bare
// number and a bare letter beside the usual E1 and E12.
QStringList encodeLines()
{
    const EncodeFamily& e = encodeFamily();
    // Both ratios of a line are of one kind.
    const QList<std::pair<QString, QString>> ratios{
        {n(e.ratioConstants.minimum), n(e.ratioConstants.maximum)}, {QStringLiteral("10"), QStringLiteral("4")},
        {QStringLiteral("G0"), QStringLiteral("G12")}, {QStringLiteral("V1"), QStringLiteral("V3")}};
    QStringList lines;
    for (const QString& mode : e.modes.texts())
        for (qint64 axis : {e.axes.minimum, qint64(1), qint64(64), e.axes.maximum})
            for (const QString& encoder : {QStringLiteral("E1"), QStringLiteral("E12"), QStringLiteral("2"), QStringLiteral("E")})
                for (const auto& [axisRatio, encoderRatio] : ratios)
                    lines << QStringLiteral("L1_4[编码_%1_%2_%3_%4_%5]-->").arg(mode, n(axis), encoder, axisRatio, encoderRatio);
    return lines;
}

QStringList fpgaLines()
{
    const FpgaFamily& f = fpgaFamily();
    QStringList lines;
    for (const FpgaMode& mode : f.modes) {
        // The starting values, then each parameter in turn at its ends and
        // with each of its words, the others at their start.
        QStringList start;
        // qBound pulls an initial value outside the range to the nearer end. A parameter without
        // words starts as an empty string, since value(0) does not fail on an empty list.
        for (const FpgaParameter& p : mode.parameters)
            start << (p.kind == FieldKind::Number ? n(qBound(p.minimum, p.initial, p.maximum)) : p.items.value(0));
        auto line = [&](const QStringList& values) {
            return QStringLiteral("L1_5[FPGA_%1_%2]-->").arg(mode.word, values.join(QLatin1Char('_')));
        };
        lines << line(start);
        for (int i = 0; i < mode.parameters.size(); ++i) {
            const FpgaParameter& p = mode.parameters.at(i);
            // 6 is tried whatever the range is, so for a narrow one it may lie outside.
            QStringList values = p.kind == FieldKind::Number ? QStringList{n(p.minimum), QStringLiteral("6"), n(p.maximum)} : p.items;
            for (const QString& value : values) {
                // Each line starts from a fresh copy of the starting values, so changes never add
                // up. Two number parameters give 1 + 3 + 3 = 7 lines instead of the 9 of a full
                // product.
                QStringList changed = start;
                changed[i] = value;
                lines << line(changed);
            }
        }
    }
    return lines;
}

}  // namespace pagecorpus
