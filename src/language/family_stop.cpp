#include "language/family_stop.h"

#include "language/parsed_line.h"
#include "language/record_io.h"

StopFamily::StopFamily() : InstructionFamily("停止", 12)
{
    addForm(sequentialStop);
}

const StopFamily& stopFamily()
{
    static const StopFamily family;
    return family;
}

bool StopFamily::encodesAsStop(const ParsedLine& line) const
{
    if (!line.isInstruction() || !line.body().startsWith(word()))
        return false;
    // "]-->" at the body's end or further on: the text up to it may hold brackets.
    const QStringView after = line.after();
    return line.bodyClosed() && (after.startsWith(u"-->") || after.contains(u"]-->"));
}

ReadResult::Outcome readStopRecord(const ParsedLine& line, const ReadContext&, ReadResult& r)
{
    if (!line.is(stopFamily().sequentialStop))
        return ReadResult::NoMatch;
    RecordFiller f(r, Stop);
    f.basics(line, true);
    return f.done();
}

WriteResult writeStopLine(LineValues& v)
{
    return lineOfForm(v, stopFamily().sequentialStop);
}
