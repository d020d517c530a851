#pragma once

// Builds the text of a synthetic project file for benchmarks and for the
// tests of large projects: a grid of nodes, each with a few properties,
// states and actions and a program of sequential instruction lines, joined
// by edges from output sockets to user input sockets of other nodes. The
// same sizes always give the same text.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace projectgen {

// Which sockets the edges join.
enum class EdgePlan {
    Random,     // an output of one node to a user input of another, drawn at random
    Distinct,   // every edge its own output and input: node k's outputs to node k + 1's inputs
    Shared,     // every edge from node 1's first output to node 2's first user input
};

struct ProjectShape {
    int nodes = 1000;
    int linesPerNode = 40;
    int edges = 1500;
    int userInputs = 2;   // per node, besides the two fixed inputs
    int outputs = 2;
    EdgePlan edgePlan = EdgePlan::Random;
    // Every edge under the id of the first, as a file whose edge was copied
    // over and over holds them.
    bool edgesShareOneId = false;
    // What each node's content lists, as a user's machine objects do; zero
    // leaves the list empty. The image's action table keeps where a node's
    // program starts in one byte, so no image is built of a project with an
    // action of a node that starts past the first 256 instruction records:
    // a project to be encoded gets no actions.
    int properties = 2;
    int states = 3;
    int actions = 2;
    // Every node without "pos_x" and "pos_y", so that all of them lie on
    // one spot, as in a file written by hand or by a script.
    bool withoutPositions = false;
    // The first node's description is one paragraph of words this many
    // characters long (the others' stay empty).
    int firstDescriptionLength = 0;
    // When set, the instruction of line `line` (from 0) of node `node` (from
    // 0), such as "[延时_数值模式_100]-->"; otherwise the lines cycle
    // through a few forms.
    std::function<std::string(int node, int line)> lineAt;
};

namespace detail {

inline void appendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
}

// One sequential section of `lines` instruction lines, cycling through a
// few line forms.
inline std::string programText(int nodeIndex, int lines, const std::function<std::string(int, int)>& lineAt)
{
    static const char* const kForms[] = {
        "[等待_输入_DI0.3_通_50_B12]-->",
        "[延时_数值模式_100]-->",
        "[触发_DO0.0~DO0.7_断]-->",
        "[等待_动作]-->",
        "[触发_标志_B1~B5_通]-->",
    };
    std::string text = "L1_T1([时序逻辑])-->\n";
    for (int i = 0; i < lines; ++i) {
        text += "L1_" + std::to_string(i + 1) + (lineAt ? lineAt(nodeIndex, i) : kForms[(i + nodeIndex) % 5]);
        text += "-----第" + std::to_string(i + 1) + "步\n";
    }
    text += "E1_T1([时序逻辑_段尾])";
    return text;
}

// The content's "properties", "states" and "actions" members of node
// `nodeIndex`: names a user would give, numbered once they repeat ("速度",
// "位置", "方向", "速度2", ...), each state and action described for its node.
inline std::string detailLists(const ProjectShape& shape, int nodeIndex)
{
    struct Property {
        const char* name;
        const char* value;
        const char* type;
    };
    static const Property kProperties[] = {{"速度", "0.5", "double"}, {"位置", "100", "int"}, {"方向", "正转", "string"}};
    static const char* const kStates[] = {"停止", "运行", "故障"};
    static const char* const kActions[] = {"启动", "停止", "复位"};
    auto numbered = [](const char* name, int i) { return std::string(name) + (i < 3 ? "" : std::to_string(i / 3 + 1)); };
    const std::string node = "节点" + std::to_string(nodeIndex + 1);
    std::string out = "\"properties\":[";
    for (int i = 0; i < shape.properties; ++i) {
        const Property& p = kProperties[i % 3];
        out += std::string(i ? "," : "") + "{\"name\":\"" + numbered(p.name, i) + "\",\"value\":\"" + p.value +
               "\",\"type\":\"" + p.type + "\"}";
    }
    out += "],\"states\":[";
    for (int i = 0; i < shape.states; ++i) {
        const std::string name = numbered(kStates[i % 3], i);
        out += std::string(i ? "," : "") + "{\"name\":\"" + name + "\",\"description\":\"" + node + name +
               "\",\"mutex\":[]}";
    }
    out += "],\"actions\":[";
    for (int i = 0; i < shape.actions; ++i) {
        const std::string name = numbered(kActions[i % 3], i);
        out += std::string(i ? "," : "") + "{\"name\":\"" + name + "\",\"description\":\"" + node + name +
               "\",\"triggered\":false,\"priorityTriggered\":false}";
    }
    out += "]";
    return out;
}

// One paragraph of `length` characters: words and spaces, no line break.
inline std::string paragraph(int length)
{
    static const std::string kWords = "conveyor belt moves the part to the sorting station ";
    std::string text;
    text.reserve(size_t(std::max(length, 0)));
    while (int(text.size()) < length)
        text += kWords.substr(0, size_t(length) - text.size());
    return text;
}

inline std::string socket(std::uint32_t id, int index, int position, int type)
{
    return "{\"id\":" + std::to_string(id) + ",\"index\":" + std::to_string(index) + ",\"position\":" +
           std::to_string(position) + ",\"socket_Type\":" + std::to_string(type) + "}";
}

} // namespace detail

// Socket ids: node n (from 0) owns a block of ids starting at
// 300001 + n * (2 + userInputs + outputs): fixed inputs, user inputs, outputs.
inline std::string generateProject(const ProjectShape& shape)
{
    const int perNode = 2 + shape.userInputs + shape.outputs;
    auto socketBase = [&](int node) { return std::uint32_t(300001 + node * perNode); };

    std::string out;
    out.reserve(size_t(shape.nodes) * size_t(shape.linesPerNode) * 80 + 4096);
    out += "{\"id\":10086,\"sceneWidth\":30000.0,\"sceneHight\":30000.0,\"nodes\":[";
    for (int n = 0; n < shape.nodes; ++n) {
        if (n)
            out += ',';
        const std::uint32_t base = socketBase(n);
        out += "{\"id\":" + std::to_string(n + 1) + ",\"title\":\"节点" + std::to_string(n + 1) +
               "\",\"node_type\":\"FLOWCHART\",";
        if (!shape.withoutPositions)
            out += "\"pos_x\":" + std::to_string((n % 50) * 400) + ".0,\"pos_y\":" + std::to_string((n / 50) * 500) +
                   ".0,";
        out += "\"background_color\":\"#212121\",\"title_color\":\"#313131\",\"inputs\":[";
        for (int i = 0; i < 2 + shape.userInputs; ++i) {
            if (i)
                out += ',';
            out += detail::socket(base + std::uint32_t(i), i, i < 2 ? 1 : 2, 1);
        }
        out += "],\"outputs\":[";
        for (int j = 0; j < shape.outputs; ++j) {
            if (j)
                out += ',';
            out += detail::socket(base + std::uint32_t(2 + shape.userInputs + j), j, 3, 2);
        }
        out += "],\"Content\":{\"object_title\":\"节点" + std::to_string(n + 1) +
               "\",\"description\":\"" + detail::paragraph(n == 0 ? shape.firstDescriptionLength : 0) +
               "\"," + detail::detailLists(shape, n) + ",\"objects\":[],"
               "\"input_socket_count\":" + std::to_string(shape.userInputs) +
               ",\"output_socket_count\":" + std::to_string(shape.outputs) +
               ",\"editing_flag\":false,\"program_code\":\"";
        detail::appendEscaped(out, detail::programText(n, shape.linesPerNode, shape.lineAt));
        out += "\",\"program_annotations\":[]}}";
    }
    out += "],\"edges\":[";
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    for (int e = 0; e < shape.edges; ++e) {
        if (e)
            out += ',';
        std::uint32_t start = socketBase(0) + std::uint32_t(2 + shape.userInputs);
        std::uint32_t end = socketBase(shape.nodes > 1 ? 1 : 0) + 2;
        if (shape.edgePlan == EdgePlan::Random) {
            const int from = int(next(std::uint32_t(shape.nodes)));
            int to = int(next(std::uint32_t(shape.nodes)));
            if (shape.nodes > 1 && to == from)
                to = (to + 1) % shape.nodes;
            start = socketBase(from) + std::uint32_t(2 + shape.userInputs) + next(std::uint32_t(shape.outputs));
            end = socketBase(to) + 2 + next(std::uint32_t(shape.userInputs));
        } else if (shape.edgePlan == EdgePlan::Distinct) {
            // Needs nodes * min(outputs, userInputs) >= edges.
            const int perNode = std::min(shape.outputs, shape.userInputs);
            const int from = (e / perNode) % shape.nodes;
            const int socket = e % perNode;
            start = socketBase(from) + std::uint32_t(2 + shape.userInputs + socket);
            end = socketBase((from + 1) % shape.nodes) + std::uint32_t(2 + socket);
        }
        out += "{\"id\":" + std::to_string(20001 + (shape.edgesShareOneId ? 0 : e)) + ",\"edge_type\":3,\"strat\":" + std::to_string(start) +
               ",\"end\":" + std::to_string(end) + "}";
    }
    out += "],\"systemParams\":{\"powerOnRestoreM\":-1,\"delayUnitMs\":10}}";
    return out;
}

} // namespace projectgen
