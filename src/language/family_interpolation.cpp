#include "language/family_interpolation.h"

#include "language/parsed_line.h"
#include "language/record_io.h"
#include "language/variable_lookup.h"

InterpolationFamily::InterpolationFamily() : InstructionFamily("插补", 15)
{
    for (const InstructionForm* form : {&coordinateSwitch, &full})
        addForm(*form);
}

const InterpolationFamily& interpolationFamily()
{
    static const InterpolationFamily family;
    return family;
}

namespace {

// The X, Y, Z and U displays show the coordinate a K variable names.
void coordinateDisplays(RecordFiller& f, const ReadContext& ctx, const QString& variable)
{
    if (!variable.startsWith(interpolationFamily().coordinateLetter, Qt::CaseInsensitive) || !ctx.variables)
        return;
    bool ok = false;
    const int n = variable.mid(1).toInt(&ok);
    if (!ok)
        return;
    const VariableLookup::Coordinate c = ctx.variables->coordinate(n);
    f.text(QStringLiteral("x"), QString::number(c.x, 'f', 4));
    f.text(QStringLiteral("y"), QString::number(c.y, 'f', 4));
    f.text(QStringLiteral("z"), QString::number(c.z, 'f', 4));
    f.text(QStringLiteral("u"), QString::number(c.u, 'f', 4));
}

}  // namespace

QList<FieldDef> interpolationPageFields()
{
    using namespace pagefield;
    const InterpolationFamily& i = interpolationFamily();
    return {choice("mode", "插补模式:", i.modes.texts()),
            choice("coordForm", "坐标形式:", i.coordinateForms.texts()),
            number("axisCount", "插补轴数:", i.axisCounts.minimum, i.axisCounts.maximum, 2),
            text("coordVar", "坐标变量:"),
            text("x", "X:"),
            text("y", "Y:"),
            text("z", "Z:"),
            text("u", "U:"),
            text("endValue", "终止值:", "0"),
            choice("circleMethod", "圆弧方式:", i.circleMethods.texts()),
            // The coordinate values of a switch that names them, as the line
            // gives them; empty for a switch to the variable's own coordinate.
            text("switchValues", "坐标值:")};
}

ReadResult::Outcome readInterpolationRecord(const ParsedLine& line, const ReadContext& ctx, ReadResult& r)
{
    const InterpolationFamily& i = interpolationFamily();
    RecordFiller f(r, Interpolation);
    f.basics(line, true);
    const QString variable = line.trimmedField(QStringLiteral("coordVar"));
    if (line.is(i.coordinateSwitch)) {
        f.item(QStringLiteral("mode"), i.modes.textOf(3));
        f.text(QStringLiteral("coordVar"), variable);
        f.text(QStringLiteral("switchValues"), QString());
        coordinateDisplays(f, ctx, variable);
        return f.done();
    }
    const QString mode = line.trimmedField(QStringLiteral("mode"));
    f.item(QStringLiteral("mode"), mode);
    f.item(QStringLiteral("coordForm"), line.trimmedField(QStringLiteral("coordForm")));
    f.number(QStringLiteral("axisCount"), line.fieldText(QStringLiteral("axisCount")));
    f.text(QStringLiteral("coordVar"), variable);
    const QString value = line.trimmedField(QStringLiteral("tail"));
    if (mode == i.modes.textOf(0)) {
        f.text(QStringLiteral("endValue"), value);
    } else if (mode == i.modes.textOf(3)) {
        const QStringList xyzu = value.split(QLatin1Char(','));
        const char* keys[] = {"x", "y", "z", "u"};
        for (int k = 0; k < i.coordinateValueCount; ++k)
            f.text(QString::fromLatin1(keys[k]), k < xyzu.size() ? xyzu.at(k).trimmed() : QStringLiteral("0"));
        f.text(QStringLiteral("switchValues"), line.fieldText(QStringLiteral("tail")));
    } else {
        f.item(QStringLiteral("circleMethod"), value);
    }
    return f.done();
}

WriteResult writeInterpolationLine(const InstructionRecord& r, LineValues& v)
{
    const InterpolationFamily& i = interpolationFamily();
    if (r.value(QStringLiteral("coordVar")).isEmpty())
        return refuse(kInputError, QStringLiteral("坐标变量名称不能为空"));
    for (const char* key : {"mode", "coordForm", "axisCount", "coordVar"})
        v.field(QString::fromLatin1(key));
    const QString mode = r.value(QStringLiteral("mode"));
    if (mode == i.modes.textOf(3)) {
        // A switch that named its coordinate values keeps them.
        const QString values = r.value(QStringLiteral("switchValues"));
        if (values.isEmpty())
            return lineOfForm(v, i.coordinateSwitch);
        v.put(QStringLiteral("tail"), values, QStringLiteral("坐标值"));
        return lineOfForm(v, i.full, true);
    }
    if (mode == i.modes.textOf(0)) {
        if (r.value(QStringLiteral("endValue")).isEmpty())
            return refuse(kInputError, QStringLiteral("终止值不能为空"));
        v.put(QStringLiteral("tail"), r.value(QStringLiteral("endValue")), QStringLiteral("终止值"));
    } else {
        v.put(QStringLiteral("tail"), r.value(QStringLiteral("circleMethod")), QStringLiteral("圆弧方式"));
    }
    // The tail is one field: a "_" in it would read as a field of its own.
    return lineOfForm(v, i.full, true);
}
