#pragma once

#include <QJsonArray>
#include <QJsonObject>

// The dwell segments of the candidate evidence and the flag links between
// them. A thread record is {"thread_id", "instructions" (bodies), "frames",
// "tails"}; a segment runs from one wait or delay to the next and is
// rendered as (keys present only when non-empty unless noted):
//
//   "seg" (N4L1#s1, always), "th" (always), "kind" ("仅等待" for a pure
//   wait), "f" ([first frame, last frame], always), "on" (what it waits
//   for), "on_logic" ("or"), "when" (its execution condition), "do" (array
//   of action texts, always), "out" (array of strings: calls and controls
//   published to other objects), "br" (array of {"to", "kind", "if"?}).
//
// links: signal -> {"set"?, "clr"?, "wait"?}, arrays of segment ids.
namespace EvidenceSegments {

QJsonArray buildSegments(const QJsonArray& threads, QJsonObject& links);

// An emergency-stop thread: it waits on a digital input, stops axis 1 in
// an emergency, sends at least three stop commands and never moves or homes
// an axis itself.
bool isProtectiveThread(const QJsonArray& instructions);

}  // namespace EvidenceSegments
