#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "language/instruction_family.h"

// The machine program: the program code of every node parsed into threads,
// instructions, declarations, links, signal accesses, object references and
// dwell segments. Records refer to each other by text keys only:
//   node id          N3 (the node's 1-based position in the input list)
//   thread id        N1L2, N2C1
//   instruction key  N1L2_5 (thread id, "_", frame)
//   declaration key  N3_Feed (node id, "_", name)
//   segment id       N1L2#s4

// One node as the machine graph reads it.
struct MgSourceNode {
    QString title;
    QString code;
};

struct MgInstr {
    QString threadId;
    QString nodeId;
    int frame = -1;
    QString category;      // first "_" field of the body
    const InstructionFamily* family = nullptr;   // the family of that word; null for any other word
    QString subCategory;   // second field; empty when there is none
    QString body;
    QStringList fields;    // the body's fields, read once with the line
    QString tail;
    QString jumpTarget;               // an unconditional target, prefixed with the node id
    QMap<QString, QString> branches;  // branch label -> target, same form
    bool combinational = false;
};

struct MgThread {
    QString id;
    QString nodeId;
    bool combinational = false;
    QString nodeTitle;
    QList<MgInstr> instrs;
};

// A state or action declaration: name[thread_frame_状态|动作].
struct MgDecl {
    QString key;
    QString nodeId;
    QString name;
    QString kind;   // "状态" or "动作"
    int frame = -1;
    int thread = -1;
};

struct MgLink {
    QString from;
    QString to;
    QString label;   // "触发", "信号" or flag and state (B5通)
    bool viaFlag = false;
};

struct MgAccess {
    QString threadId;
    QString nodeId;
    int frame = -1;
    QString op;
    QString body;
};

struct MgSignal {
    QList<MgAccess> writers;
    QList<MgAccess> readers;
};

struct MgObjRef {
    QString nodeId;
    QString name;
    QString kind;
    QList<MgAccess> triggers;
    QList<MgAccess> waits;
};

struct MgSegOut {
    int frame = -1;
    QString label;       // branch label, or "直接"
    QString target;
    QString targetSeg;   // empty when no segment holds the target
    QString condSignal;  // the tested signal of a "条件" exit
};

struct MgSeg {
    QString id;
    QString threadId;
    QString nodeId;
    bool combinational = false;
    int firstFrame = -1;
    int lastFrame = -1;
    QList<int> frames;
    QList<MgInstr> instrs;
    QString dwellText;
    QString dwellKind;
    QStringList actions;
    QList<MgSegOut> outs;
};

struct MgProgram {
    QList<MgThread> threads;
    QList<MgDecl> decls;
    QList<MgLink> links;
    QStringList errors;
    QMap<QString, QString> nodeIdByTitle;
    QMap<QString, MgSignal> signalsByName;
    QList<MgObjRef> objRefs;
    QList<MgSeg> segs;
    QMap<QString, QString> segIdByInstrKey;
};
