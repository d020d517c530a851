#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The machine contracts: the candidate evidence cut from a program-code
// export, the emergency state added to a merged flow segment, and the
// check of a flow segment against the evidence. Every operation reads its
// JSON leniently (a missing or wrongly typed value counts as empty), keeps
// nothing between calls and returns a new object.
//
// The documents, as the contract dialog and these generators share them:
//
// CandidateEvidenceDocument
//   "segments"            [EvidenceSegment] (evidence_segments.h); a
//                         segment's "out" is an ARRAY of strings
//   "links"               {signal: {"set"?, "clr"?, "wait"?: [segment id]}}
//   "labels"              [{"node", "kind" ("动作"|"状态"), "text", "frame"}]
//   "named_targets"       {name: {"from": [segment id], "cond"?: [text]}}
//   "mutex_groups"        [{"signal_id", "values": [{"value", "threads"}]}]
//   "protective_threads"  [thread id]   (only when there is one)
//   "object_threads"      {object: [thread id]}   (only when there is one)
//   It carries no list of threads: a reader that needs them derives them
//   from the segments' "th" (threadsOfSegments below).
//
// FlowSegmentDocument ("流程段.json")
//   "schema_version" "2.0", "initial_state_id", "states", "transitions",
//   "action_flows", "behaviors", "validation" (the ValidationVerdict).
//   state       "id", "name", "role" ("idle", "emergency", ...),
//               "evidence_segments" [segment id] and, on EVERY state,
//               "evidence_threads" [thread id]: the distinct "th" of those
//               segments in segment order. The merge writes both; the
//               protective-state completion and the validation read the
//               threads (without them every effect fails R11).
//   transition  "id", "from", "to", "condition" (an ARRAY; absent or
//               empty: the move is unconditional; every entry must hold,
//               except that entries sharing an "or_group" (1, 2, ...) are
//               alternatives of which one suffices). An entry is
//               {"flag", "value" (int), "temporal" ("rising"|"level")}
//               for a signal compared with an integer, or {"text", "flag"?}
//               for a wait no such comparison carries (a timeout, another
//               operator, a call): the wait as the evidence words it and
//               the signal it names first, if any. The merge adds
//               "condition_text", the whole condition as one text.
//               "evidence" [{"flag", "trigger_thread", "wait_thread"}]
//   action flow "id", "name", "state_id", "nodes" [{"id", "node_type",
//               "name", "behavior_id"?}], "edges" [{"id", "from_node_id",
//               "to_node_id", "condition": {"predicate_groups":
//               [{"predicates": [{"signal_id"}]}]}}]
//   behaviour   "id", "behavior_type" ("write_signals"|"wait_until"|
//               "delay"|"sample_signals"), "parameters", "effects"
//               [{"effect_type", "signal_id", "value": {"source_type",
//               "value"}}], "completion"
//
// StateMachineValidationReport
//   "result" ("通过"|"有错误"), "state_count", "transition_count",
//   "action_flow_count", "behavior_count", "error_count", "warning_count",
//   "errors" and "warnings" (message texts, each beginning with its rule
//   code), "validation" (ValidationVerdict: "status" ("complete"|"partial"|
//   "invalid"), "executable", "errors"/"warnings" [{"code", "where",
//   "message"}]).
class machine_contract_generator {
public:
    // The candidate evidence of the raw lines of a program-code export.
    QJsonObject buildCandidateEvidence(const QList<QString>& lines) const;

    // The flow segment with its protective threads moved into one emergency
    // state, that state's action flow and behaviours, and the transitions
    // into and out of it; an equal copy when the evidence names no
    // protective thread.
    static QJsonObject buildProtectiveStates(const QJsonObject& flow, const QJsonObject& evidence);

    // The report of rules R1-R3 and R5-R12 on the flow segment.
    static QJsonObject validateStateMachine(const QJsonObject& flow, const QJsonObject& evidence);

    // The distinct thread ids of the given segments, in segment order:
    // what a state's "evidence_threads" holds beside its
    // "evidence_segments". Unknown segment ids add nothing.
    static QJsonArray threadsOfSegments(const QJsonArray& segmentIds, const QJsonObject& evidence);
};
