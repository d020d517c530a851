#pragma once

// A program-code export of two nodes as the simplification sends it: a
// line before the first section, an indented and a blank line, sections of
// both kinds, the links between nodes and a flag link.
namespace simplifytest {

inline const char* const kSource = "flowchart TD\n"
                                   "前言[开头]\n"
                                   "N1L1_T1([段头])-->\n"
                                   "    N1L1_1[等待_标志_B1_通]-->\n"
                                   "\n"
                                   "N1L1_E1([段尾])\n"
                                   "N1L2_T1([段头])-->\n"
                                   "N1L2_1[触发_对象_甲]-->\n"
                                   "N2C1_T3([段头])-->\n"
                                   "N2C1_1[逻辑]-->\n"
                                   "%% 节点间连线\n"
                                   "N1L2_1-->N2C1_1\n"
                                   "%% 标志连线\n"
                                   "N1L1_1-.->|B1通|N1L1_12\n";

} // namespace simplifytest
