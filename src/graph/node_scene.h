#pragma once

#include "encoding/comm_interface_list.h"
#include "encoding/node_source.h"
#include "graph/Node_Serializable.h"
#include "graph/held_edit.h"
#include "graph/node_socket.h"
#include "graph/ordered_item_list.h"
#include "language/checked_project.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Node;
class Edge;
class Socket;
class FlowChartScene;
class QGraphicsItem;
namespace freeids { class Run; }

// The project document: nodes, edges, the canvas scene that draws them, the
// system parameters, and the project JSON.
class Scene : public QObject,
              public std::enable_shared_from_this<Scene>,
              public Serializable,
              public linecheck::CheckedProject,
              public encoding::EncodableProject {
    Q_OBJECT

public:
    explicit Scene(QObject* parent = nullptr, double width = 30000, double height = 30000);
    ~Scene() override;

    rapidjson::Document serialize() override;
    void deserialize(const rapidjson::Value& root) override;

    void initUI(QObject* parent);
    QPointer<FlowChartScene> getFcScene() const;

    QList<std::shared_ptr<Node>> getNodes() const;
    QList<std::shared_ptr<Edge>> getEdges() const;

    // What the line checker reads of the project.
    QList<linecheck::CheckedNodePtr> checkedNodes() const override;
    QList<Link> checkedLinks() const override;
    // What the image builder reads of the project.
    QList<encoding::EncodableNodePtr> encodableNodes() const override;
    int powerOnRestoreRegister() const override { return powerOnRestoreM; }
    // The counts alone, without closing up the lists after removals.
    qsizetype nodeCount() const { return m_nodes.size(); }
    qsizetype edgeCount() const { return m_edges.size(); }
    void addNode(std::shared_ptr<Node> node);
    void removeNode(std::shared_ptr<Node> node);
    void addEdge(std::shared_ptr<Edge> edge);
    void removeEdge(std::shared_ptr<Edge> edge);
    void clear();
    void renumberNodes();
    void deduplicateSocketIds();

    // The id a new node takes (Node's constructor asks for it): the next
    // after the largest id while that stays within nodeids::kLargestKept,
    // then the lowest id no node of the document holds. Beyond it only when
    // every id up to it is held, which nodeAddRefusal tells first.
    quint32 takeNodeId();
    // Why `count` nodes cannot be added (no free id for each of them, in
    // the user's words); empty when they can.
    QString nodeAddRefusal(int count = 1) const;
    // The id a new socket of the document takes (Socket's constructor asks
    // for it): the next after the counter while that stays within
    // Socket::kLargestId, then the lowest id no socket of the document
    // holds. A load takes the next one all the same and gives the sockets
    // it cannot keep another once every node is read. No socket is refused:
    // with every id up to the limit held (more sockets than memory holds)
    // it takes the counter's next, beyond the limit.
    quint32 takeSocketId();
    // The same for a new edge (Edge's constructor asks for it), within
    // Edge::kLargestId; a load repairs the ids of its edges once all are
    // read.
    quint32 takeEdgeId();
    // Open while one command builds many sockets and edges (a paste): the
    // ids they take are picked as above, but the ids the document holds are
    // gathered at most once for the whole batch, when a counter has reached
    // its limit, instead of once for each new socket or edge. The ids the
    // batch hands out are held from then on, also by items not built yet.
    // A batch opened inside another is part of it.
    class IdBatch {
    public:
        explicit IdBatch(Scene& scene);
        ~IdBatch();
        IdBatch(const IdBatch&) = delete;
        IdBatch& operator=(const IdBatch&) = delete;

    private:
        Scene& m_scene;
        bool m_opened;
    };

    // Edits a higher layer still holds for the document's nodes without
    // having written them yet (an open node edit dialog writes its edits
    // back a moment after the last one) are written into the nodes now,
    // exactly as that write-back would write them, and are then no longer
    // pending. Whatever reads the nodes on the user's behalf (the project
    // file, compile, the program image, an export, an encoding shown) calls
    // it first, so that it reads what the open editors could write back. An
    // edit an editor's own check refuses (a dialog's jump or condition
    // without its target) stays in that editor, unwritten, until the user
    // mends it (heldEdits tells it). The layer holding such edits installs
    // the hook; without one nothing is pending.
    void commitPendingEdits();
    using PendingEditsHook = std::function<void(Scene& scene)>;
    static void setPendingEditsHook(PendingEditsHook hook);
    // The edits open editors show of the document's nodes and could not
    // write back, as their last write-back found them; reads only. Whatever
    // tells the user what the document holds (compile, save, the question
    // before the project is left) calls commitPendingEdits first, so that
    // every edit was tried. The editors say when the list changes
    // (heldEditsChanged); without a hook nothing is held.
    QList<HeldEdit> heldEdits() const;
    using HeldEditsHook = std::function<QList<HeldEdit>(const Scene& scene)>;
    static void setHeldEditsHook(HeldEditsHook hook);

    bool saveToFile(std::string path);
    // Reads and parses a project file without touching any document or
    // store; false with the reason (Chinese, for the user). What reading
    // the text changed (bytes that are no UTF-8) is added to `repairs`.
    static bool readProjectFile(const std::string& path, rapidjson::Document& doc, QString& error,
                                QStringList* repairs = nullptr);
    // Why a document cannot be loaded as a project; empty when it can.
    static QString problemOf(const rapidjson::Value& root);
    // Replaces this document and the stores by the project `root`, only when
    // problemOf finds nothing; otherwise false with getLastError() set and
    // everything as it was.
    bool loadDocument(const rapidjson::Value& root);
    // The project file's document: as loadDocument, and the communication
    // interfaces with it, from "commInterfaces" (the default interfaces when
    // the file has no such array; an element that is no object is skipped
    // and told among loadRepairs). The scene file of loadDocument leaves
    // them as they are. `textRepairs`, what reading the file's text changed
    // (readProjectFile), come first among loadRepairs.
    bool loadProject(const rapidjson::Value& root, const QStringList& textRepairs = {});
    // The project file's document: serialize() and "commInterfaces".
    rapidjson::Document serializeProject();
    bool loadFromFile(std::string path);
    // Why the last saveToFile or loadFromFile failed (Chinese, for the
    // user); empty after a success.
    QString getLastError() const { return m_lastError; }
    // What the last successful load dropped or repaired to read the file,
    // one line each in the user's words (sections and values of the wrong
    // type, values brought into range, entries dropped, merged or replaced,
    // repeated keys, edges whose sockets are missing, ids given anew,
    // variables and devices refused); empty when the file was read as it
    // is. The document then differs from its file.
    const QStringList& loadRepairs() const { return m_loadRepairs; }

    // Told during a load how many of the file's nodes and edges are built
    // (`done` of `total`): every few items and once at the end. A higher
    // layer shows it and lets the window repaint; nothing is told when no
    // hook is set.
    using LoadProgress = std::function<void(int done, int total)>;
    void setLoadProgress(LoadProgress progress) { m_loadProgress = std::move(progress); }
    // Items built between two reports.
    static constexpr int kLoadProgressStep = 100;

    // True while a load builds nodes: their cards are put on the canvas
    // when complete rather than by Node::initUi.
    bool isDeferringCanvasInsertion() const { return m_deferCanvasInsertion; }
    // Whether a project file is being read into the document now.
    bool isLoading() const { return m_loading; }

    // The controller's communication interfaces, part of the document: the
    // project file holds them under "commInterfaces" (serializeProject,
    // loadProject).
    const CommInterfaceList& commInterfaces() const { return m_commInterfaces; }
    // Replaces them; an edit of the document (documentChanged) unless a
    // load is running. Nothing happens when the list is the same.
    void setCommInterfaces(const CommInterfaceList& interfaces);

    double getWidth() const { return m_width; }
    double getHeight() const { return m_height; }

signals:
    void nodeAdded(std::shared_ptr<Node> node);
    void nodeRemoved(std::shared_ptr<Node> node);
    void nodeChanged(std::shared_ptr<Node> node);
    void nodeTitleChanged(const QString& oldTitle, const QString& newTitle, std::shared_ptr<Node> node);
    void nodesRenumbered();
    void edgeAdded(std::shared_ptr<Edge> edge);
    void edgeRemoved(std::shared_ptr<Edge> edge);
    void edgeChanged(std::shared_ptr<Edge> edge);
    void sceneChanged();
    void sceneCleared();
    // The communication-interface list was replaced (an edit or a load).
    void commInterfacesChanged();
    // Anything the project file holds has changed through an edit (not
    // emitted while a file is loaded).
    void documentChanged();
    // What open editors hold back from the document (heldEdits) has
    // changed; emitted by the editors.
    void heldEditsChanged();

public:
    const quint32 id = 10086;

private:
    void announceChange();
    void repairNodeIds();
    void repairEdgeIds();
    // Whether a socket given a new id must not take this one, besides the
    // ids of the document's sockets.
    using ReservedSocketId = std::function<bool(quint32)>;
    // Gives a new id to every socket whose id is out of range (told) and to
    // every socket a node listed to be numbered (m_socketsToNumber) whose
    // id, taken from the counter, a socket of the file holds or is reserved;
    // of these, those whose file gives no id are told with the id they have.
    // No new id is a reserved one.
    void replaceUnusableSocketIds(const ReservedSocketId& reserved);
    // deduplicateSocketIds, where the new ids are no reserved ones either.
    void deduplicateSocketIds(const ReservedSocketId& reserved);
    void removeAllNodes();
    void takeItemsOffCanvas();
    void noteMistypedSections(const rapidjson::Value& root);
    void readStores(const rapidjson::Value& root);
    void readNodes(const rapidjson::Value& root);
    bool load(const rapidjson::Value& root, bool withInterfaces, const QStringList& textRepairs);
    void readSystemParams(const rapidjson::Value& root);
    // The interfaces of "commInterfaces", the defaults when the document
    // has no such array; the elements skipped are told in `repairs`.
    static CommInterfaceList readCommInterfaces(const rapidjson::Value& root, QStringList* repairs);
    void readEdges(const rapidjson::Value& root);
    void resetIdCounters();
    // Adds a line to the load's repairs (only while a load runs).
    void noteRepair(const QString& text);
    void startLoadingItem();
    void countNodeIds();
    void forgetNodeId(const Node& node);
    // The ids up to nodeids::kLargestKept that no node holds.
    quint32 freeNodeIdCount() const;
    // The ids the document's sockets and edges hold.
    QSet<quint32> heldSocketIds() const;
    QSet<quint32> heldEdgeIds() const;
    // Sockets and edges take their ids by one rule (takeSocketId).
    enum class ItemKind { Socket, Edge };
    quint32 takeItemId(ItemKind kind);
    freeids::Run itemIdRun(ItemKind kind) const;

    double m_width;
    double m_height;
    QPointer<FlowChartScene> m_fcScene;
    // Without a canvas nobody owns the cards and edge items: the scene frees
    // them itself when it goes (dump mode, tests, tools).
    bool m_hasCanvas = false;
    OrderedItemList<Edge> m_edges;
    OrderedItemList<Node> m_nodes;
    // How many nodes hold each id, by the id a node had when it was counted,
    // so that removing a node finds the largest remaining id without a walk.
    QMap<quint32, int> m_nodeIdUse;
    QHash<const Node*, quint32> m_countedNodeId;
    bool m_bulkRemoval = false;
    bool m_deferCanvasInsertion = false;
    bool m_loading = false;
    // The socket and edge ids of the open IdBatch.
    struct IdRuns;
    std::unique_ptr<IdRuns> m_idRuns;
    // Socket ids above the range, and those too wide for 32 bits as the
    // file writes them, by the socket that now has another id, for the
    // edges of the same load.
    QHash<quint32, std::weak_ptr<Socket>> m_replacedSocketIds;
    QHash<QString, std::weak_ptr<Socket>> m_wideSocketIds;
    // While a load reads the nodes: the sockets the nodes made themselves
    // or read without an id they may keep, and what the file holds as the
    // id of each node whose id the reader did not take as it is: the stored
    // id it reduced, or no id at all, the member missing, holding an
    // integer too large for an id or something else (the last two to be
    // told).
    QList<SocketToNumber> m_socketsToNumber;
    struct StoredNodeId {
        std::optional<quint32> id;
        std::optional<QString> tooLarge;   // as the file writes it
        bool heldOtherwise = false;
    };
    QHash<const Node*, StoredNodeId> m_storedNodeIds;
    // While a load reads the edges: the place in the file (from 1) of each
    // edge it keeps, in the order kept, and what the file holds as the id
    // of each kept edge whose id the reader could not take: nothing,
    // something that is no non-negative integer, or an integer wider than
    // 32 bits (as the file writes it). Such an edge holds the counter's id
    // until the edge ids are repaired.
    std::vector<int> m_keptEdgePlaces;
    struct UnreadEdgeId {
        enum class Kind { Missing, NotAnId, BeyondRange } kind;
        QString number;
    };
    QHash<const Edge*, UnreadEdgeId> m_unreadEdgeIds;
    CommInterfaceList m_commInterfaces;
    QString m_lastError;
    QStringList m_loadRepairs;
    LoadProgress m_loadProgress;
    int m_loadTotal = 0;
    int m_loadDone = 0;

public:
    // Power-on restore register: -1 not enabled, 0..999 select M0..M999.
    int powerOnRestoreM = -1;
    // Time unit of delay instructions in milliseconds: 10 or 1.
    int delayUnitMs = 10;
};

Q_DECLARE_METATYPE(std::shared_ptr<Node>)
Q_DECLARE_METATYPE(std::shared_ptr<Edge>)
