// Every instruction type: page records, the exact lines the writer gives,
// and the same fields read back by the reader.
#include <gtest/gtest.h>

#include "language/grammar_support.h"
#include "language/instruction_line_reader.h"
#include "language/instruction_line_writer.h"

namespace {

// One page record, the line it must be written as, and the keys that must survive the way back.
// Both tests walk the same table, so a new instruction form needs only one entry here to be
// checked in both directions.
struct Case {
    const char* name;
    // A plain int, as the record's type is, so the enumerators in the table convert without a cast
    // and compare directly with what is read back.
    int type;
    // May be longer than a letter: L模块 with thread 12 and frame 3 is written L模块12_3, and the
    // reader has to find the border between name and number again.
    const char* head;
    int thread;
    int frame;
    // A case may leave a field out and still get it in its line: the wait with only a flag names
    // no state, yet 通 is expected in the text and compared on the way back. Changing such a
    // default therefore breaks lines whose cases do not mention the field.
    FieldList fields;
    // Compared character for character, so separators and left-out words count: a logic comparison
    // has a doubled underscore before its base, and a range of output ports is written without the
    // type word 输出, while a range of flags keeps 标志.
    const char* line;
    // A key is left out where the line cannot give the same text back. The custom operation's
    // expression has outer spaces that the writer trims; the clock writes its second without
    // spaces and a blank day or month as a star; the trigger on a state writes 状态_运行 without the
    // object S1. Listing such a key would fail although the line is right.
    const char* backKeys;  // fields that must read back equal, space-separated
    // Chooses the types offered for reading. The combinational count needs it: with the sequential
    // list C1_2[计数_寄存器模式_C_4]--> is read as Count, with the combinational list as CombCount.
    bool combinationalEditor = false;
};

// The switches decide what is written, not the mere presence of a value. With useFlag 1 and
// useRelation 0 a wait ends in B12, the other way round in 或, and a wait for 动作 ignores both. With
// otherFrame 1 and number 7 the target is written F7. Axis lists use a full-width comma in the
// record and a space in the line: 1，2 becomes 1 2 and must come back as 1，2.
const Case kCases[] = {
    // wait
    {"wait flag and relation", Wait, "L", 1, 2,
     {{"objectType", "输入"}, {"signal", "DI0.3"}, {"state", "通"}, {"timeout", "50"}, {"useFlag", "1"}, {"flag", "B12"},
      {"useRelation", "1"}, {"relation", "或"}},
     "L1_2[等待_输入_DI0.3_通_50_B12_或]-->", "objectType signal state timeout flag relation useFlag useRelation"},
    {"wait flag only", Wait, "L", 1, 2,
     {{"objectType", "输入"}, {"signal", "DI0.3"}, {"timeout", "50"}, {"useFlag", "1"}, {"flag", "B12"}, {"useRelation", "0"}},
     "L1_2[等待_输入_DI0.3_通_50_B12]-->", "objectType signal state timeout flag useFlag useRelation"},
    {"wait relation only", Wait, "L", 1, 2,
     {{"objectType", "输入"}, {"signal", "DI0.3"}, {"timeout", "50"}, {"useFlag", "0"}, {"useRelation", "1"}, {"relation", "或"}},
     "L1_2[等待_输入_DI0.3_通_50_或]-->", "objectType signal timeout relation useFlag useRelation"},
    {"wait plain", Wait, "L", 3, 4,
     {{"objectType", "标志"}, {"signal", "B7"}, {"state", "断"}, {"timeout", "0"}, {"useFlag", "0"}, {"useRelation", "0"}},
     "L3_4[等待_标志_B7_断_0]-->", "objectType signal state timeout useFlag useRelation"},
    {"wait for the action", Wait, "L", 1, 2, {{"objectType", "动作"}, {"useFlag", "1"}, {"useRelation", "1"}},
     "L1_2[等待_动作]-->", "objectType"},
    {"wait for a state", Wait, "L", 1, 2,
     {{"objectType", "状态"}, {"signal", "运行"}, {"timeout", "0"}, {"useFlag", "1"}, {"flag", "B1"}, {"useRelation", "0"}},
     "L1_2[等待_状态_运行_0_B1]-->", "objectType signal timeout flag useFlag useRelation"},
    {"wait for a state, both", Wait, "L", 1, 2,
     {{"objectType", "状态"}, {"signal", "运行"}, {"timeout", "9"}, {"useFlag", "1"}, {"flag", "B1"}, {"useRelation", "1"}, {"relation", "非"}},
     "L1_2[等待_状态_运行_9_B1_非]-->", "objectType signal timeout flag relation useFlag useRelation"},
    {"wait head with a name", Wait, "L模块", 12, 3, {{"objectType", "输出"}, {"signal", "DO1.2"}, {"useFlag", "0"}},
     "L模块12_3[等待_输出_DO1.2_通_0]-->", "objectType signal"},
    // trigger
    {"trigger output range", Trigger, "L", 1, 2,
     {{"objectType", "输出"}, {"portMode", "多端口模式"}, {"rangeStart", "DO0.0"}, {"rangeEnd", "DO0.7"}, {"rangeSignal", "断"}},
     "L1_2[触发_DO0.0~DO0.7_断]-->", "objectType portMode rangeStart rangeEnd rangeSignal"},
    {"trigger flag range", Trigger, "L", 1, 2,
     {{"objectType", "标志"}, {"portMode", "多端口模式"}, {"rangeStart", "B1"}, {"rangeEnd", "B5"}, {"rangeSignal", "通"}},
     "L1_2[触发_标志_B1~B5_通]-->", "objectType portMode rangeStart rangeEnd rangeSignal"},
    {"trigger actuator ignores multi-port", Trigger, "L", 1, 2,
     {{"objectType", "执行器"}, {"portMode", "多端口模式"}, {"object", "电机"}, {"signal", "运行"}},
     "L1_2[触发_执行器_电机_运行]-->", "objectType object signal"},
    {"trigger output single", Trigger, "L", 2, 9, {{"objectType", "输出"}, {"object", "DO0.0"}, {"signal", "通"}},
     "L2_9[触发_输出_DO0.0_通]-->", "objectType portMode object signal"},
    {"trigger flag without signal", Trigger, "L", 2, 9, {{"objectType", "标志"}, {"object", "B3"}, {"signal", ""}},
     "L2_9[触发_标志_B3]-->", "objectType object signal"},
    {"trigger object state (balanced)", Trigger, "L", 1, 2, {{"objectType", "对象"}, {"object", "S1"}, {"signal", "运行"}},
     "L1_2[触发_状态_运行]-->", "objectType signal"},
    {"trigger no action", Trigger, "L", 1, 2, {{"objectType", "对象"}, {"object", "门"}, {"signal", "该对象暂无动作"}},
     "L1_2[触发_对象_没有检测到对象_该对象暂无动作]-->", "objectType signal"},
    // delay
    {"delay value", Delay, "L", 1, 3, {{"mode", "数值模式"}, {"value", "100"}}, "L1_3[延时_数值模式_100]-->", "mode value"},
    {"delay hours", Delay, "L", 1, 3, {{"mode", "数值时分模式"}, {"hours", "1"}, {"minutes", "2"}, {"seconds", "3"}, {"subsecond", "4"}},
     "L1_3[延时_数值时分模式_1:2:3:4]-->", "mode hours minutes seconds subsecond"},
    {"delay register", Delay, "L", 1, 3, {{"mode", "单寄存器模式"}, {"regType", "G"}, {"regIndex", "12"}},
     "L1_3[延时_单寄存器模式_G12]-->", "mode regType regIndex"},
    {"delay register clock", Delay, "L", 1, 3,
     {{"mode", "寄存器时分模式"}, {"hmRegType", "G"}, {"hmRegIndex", "3"}, {"dispHours", "1"}, {"dispMinutes", "2"},
      {"dispSeconds", "3"}, {"dispHundredths", "4"}},
     "L1_3[延时_寄存器时分模式_G3_1:2:3:4]-->", "mode hmRegType hmRegIndex"},
    // condition
    {"condition other frame", Condition, "L", 1, 2,
     {{"objectType", "标志"}, {"signal", "B3"}, {"state", "通"}, {"otherFrame", "1"}, {"otherFrameNumber", "7"}},
     "L1_2[条件_B3]-->|通|F7-->", "objectType signal state otherFrame otherFrameNumber"},
    {"condition target", Condition, "L", 1, 2, {{"objectType", "输入"}, {"signal", "DI0.0"}, {"state", "断"}, {"target", "A1"}},
     "L1_2[条件_DI0.0]-->|断|A1-->", "objectType signal state target otherFrame"},
    // count
    {"count value", Count, "L", 1, 3, {{"mode", "数值模式"}, {"value", "10"}, {"target", "A1"}},
     "L1_3[计数_数值模式_10]-->|A1|", "mode value target otherFrame"},
    {"count register", Count, "L", 2, 5,
     {{"mode", "寄存器模式"}, {"regType", "G"}, {"regIndex", "3"}, {"otherFrame", "1"}, {"otherFrameNumber", "7"}},
     "L2_5[计数_寄存器模式_G_3]-->|F7|", "mode regType regIndex otherFrame otherFrameNumber"},
    {"combinational count", CombCount, "C", 1, 2, {{"regType", "C"}, {"regIndex", "4"}},
     "C1_2[计数_寄存器模式_C_4]-->", "regType regIndex", true},
    // jump, stop
    {"jump to a state", Jump, "L", 1, 5, {{"target", "S2"}}, "L1_5[跳转]-->S2", "target otherFrame"},
    {"jump to a frame", Jump, "L", 1, 5, {{"otherFrame", "1"}, {"otherFrameNumber", "3"}}, "L1_5[跳转]-->F3",
     "otherFrame otherFrameNumber"},
    {"stop", Stop, "L", 1, 5, {}, "L1_5[停止_时序停止]-->", ""},
    // if, hold
    {"if with relation", If, "C", 1, 2, {{"objectType", "输入"}, {"signal", "DI0.0"}, {"state", "上升沿"}, {"relation", "或"}},
     "C1_2[如果_输入_DI0.0_上升沿_或]-->", "objectType signal state relation", true},
    {"hold", Hold, "C", 1, 2, {{"register", "T4"}}, "C1_2[保持_保持时间_T4]-->", "register", true},
    // logic
    {"logic operator", Logic, "L", 1, 3,
     {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "G1"}, {"param1", "G2"}, {"operator", "+"}, {"param2", "G3"}},
     "L1_3[逻辑_赋值运算_运算_G1_=_G2_+_G3]-->", "mode subMode assign param1 operator param2"},
    {"logic percent operator", Logic, "L", 1, 1,
     {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "G1"}, {"param1", "G2"}, {"operator", "%"}, {"param2", "G3"}},
     "L1_1[逻辑_赋值运算_运算_G1_=_G2_%_G3]-->", "operator param2"},
    {"logic function", Logic, "L", 1, 4,
     {{"mode", "赋值运算"}, {"subMode", "函数"}, {"funcAssign", "G5"}, {"factor", "2"}, {"function", "sin"}, {"funcParam2", "G6"}},
     "L1_4[逻辑_赋值运算_函数_G5_=_2*sin(G6)]-->", "mode subMode funcAssign factor function funcParam2"},
    {"logic frame jump", Logic, "L", 2, 7,
     {{"mode", "逻辑比较"}, {"base", "G1"}, {"cmpOperator", ">="}, {"compare", "G2"}, {"enableMode", "帧号跳转"}, {"frameJump", "5"}},
     "L2_7[逻辑_逻辑比较__G1_>=_G2_帧号跳转_5]-->", "mode base cmpOperator compare enableMode frameJump"},
    {"logic flag mapping", Logic, "L", 1, 1,
     {{"mode", "逻辑比较"}, {"base", "G1"}, {"cmpOperator", "<"}, {"compare", "G2"}, {"enableMode", "标志映射"}, {"flagMap", "B3"}},
     "L1_1[逻辑_逻辑比较__G1_<_G2_标志映射_B3]-->", "mode base cmpOperator compare enableMode flagMap"},
    {"logic compare plain", Logic, "L", 1, 2,
     {{"mode", "逻辑比较"}, {"base", "G1"}, {"cmpOperator", "!="}, {"compare", "7"}, {"enableMode", "不启用"}},
     "L1_2[逻辑_逻辑比较__G1_!=_7]-->", "mode base cmpOperator compare enableMode"},
    // operation
    {"operation compare", CombLogic, "C", 1, 2,
     {{"mode", "逻辑比较"}, {"base", "F1"}, {"cmpOperator", "=="}, {"compare", "F2"}, {"relation", "或"}},
     "C1_2[运算_逻辑比较__F1_==_F2_或]-->", "mode base cmpOperator compare relation", true},
    {"operation operator", CombLogic, "C", 1, 2,
     {{"mode", "赋值运算"}, {"subMode", "运算"}, {"assign", "G1"}, {"param1", "G2"}, {"operator", "#"}, {"param2", "G3"}},
     "C1_2[运算_赋值运算_运算_G1_=_G2_#_G3]-->", "mode subMode assign param1 operator param2", true},
    {"operation function default factor", CombLogic, "C", 1, 2,
     {{"mode", "赋值运算"}, {"subMode", "函数"}, {"assign", "G1"}, {"factor", ""}, {"function", "cosJ"}, {"funcParam2", "G2"}},
     "C1_2[运算_赋值运算_函数_G1_=_1*cosJ(G2)]-->", "mode subMode assign function funcParam2", true},
    {"operation custom", CombLogic, "C", 3, 1, {{"mode", "自定义运算"}, {"expression", " G1=G2+G3*2 "}},
     "C3_1[运算_自定义运算_G1=G2+G3*2]-->", "mode", true},
    // frame loop
    {"frame loop wait", FrameLoop, "L", 1, 2, {{"mode", "帧环等待"}, {"targetThread", "2"}, {"targetFrame", "5"}},
     "L1_2[帧环_等待_2_5]-->", "mode targetThread targetFrame"},
    {"frame loop detect", FrameLoop, "C", 1, 3,
     {{"mode", "帧环检测"}, {"targetThread", "2"}, {"targetFrame", "5"}, {"relation", "或"}},
     "C1_3[帧环_检测_2_5_或]-->", "mode targetThread targetFrame relation", true},
    {"frame loop jump", FrameLoop, "L", 1, 4, {{"mode", "帧环跳转"}, {"targetThread", "3"}, {"targetFrame", "1"}},
     "L1_4[帧环_跳转_3_1]-->", "mode targetThread targetFrame"},
    {"frame loop multi control", FrameLoop, "L", 1, 6,
     {{"mode", "帧环控制"}, {"opMode", "多线程操作"}, {"startThread", "2"}, {"endThread", "4"}, {"control", "暂停"}},
     "L1_6[帧环_控制_多线程操作_2_4_暂停]-->", "mode opMode startThread endThread control"},
    {"frame loop single control", FrameLoop, "L", 1, 6,
     {{"mode", "帧环控制"}, {"opMode", "单线程操作"}, {"opThread", "3"}, {"control", "停止"}},
     "L1_6[帧环_控制_单线程操作_3_停止]-->", "mode opMode opThread control"},
    // pipe
    {"pipe shift", Pipe, "L", 2, 1, {{"mode", "状态移位"}, {"startBit", "B0"}, {"direction", "左移"}, {"endBit", "B9"}},
     "L2_1[管道_状态移位_B0_左移_B9]-->", "mode startBit direction endBit"},
    {"pipe transfer", Pipe, "L", 2, 2,
     {{"mode", "数据转位"}, {"dataRegister", "G5"}, {"stateType", "输出"}, {"startPort", "DO0.0"}, {"endPort", "DO0.7"}},
     "L2_2[管道_数据转位_G5_=>_DO0.0->DO0.7]-->", "mode dataRegister stateType startPort endPort"},
    {"pipe in", Pipe, "L", 2, 3, {{"mode", "数据入管"}, {"inRegister", "V3"}, {"inPipeId", "1"}},
     "L2_3[管道_数据入管_V3=>P1]-->", "mode inRegister inPipeId"},
    {"pipe out", Pipe, "L", 2, 4, {{"mode", "数据出管"}, {"outRegister", "W1"}, {"outPipeId", "2"}},
     "L2_4[管道_数据出管_P2=>W1]-->", "mode outRegister outPipeId"},
    // motion
    {"motion speed constant", Motion, "L", 1, 2,
     {{"mode", "速度控制"}, {"axes", "1，2"}, {"speedType", "插补速度"}, {"ratioMode", "常数值"}, {"ratioValue", "100"}},
     "L1_2[运动_速度控制_1 2_插补速度_100]-->", "mode axes speedType ratioMode ratioValue"},
    {"motion speed register", Motion, "L", 1, 2,
     {{"mode", "速度控制"}, {"axes", "1，2"}, {"speedType", "DMA速度"}, {"ratioMode", "寄存器模式"}, {"ratioRegType", "G"},
      {"ratioRegIndex", "5"}},
     "L1_2[运动_速度控制_1 2_DMA速度_G5]-->", "mode axes speedType ratioMode ratioRegType ratioRegIndex"},
    {"motion single register", Motion, "L", 1, 2,
     {{"mode", "单轴运动"}, {"axis", "1"}, {"manner", "DMA增量"}, {"direction", "正向"}, {"dispMode", "寄存器"},
      {"dispRegType", "V"}, {"dispRegIndex", "3"}},
     "L1_2[运动_单轴运动_1_DMA增量_正向_寄存器_V3]-->", "mode axis manner direction dispMode dispRegType dispRegIndex"},
    {"motion single constant", Motion, "L", 1, 2,
     {{"mode", "单轴运动"}, {"axis", "2"}, {"manner", "DMA绝对"}, {"direction", "反向"}, {"dispMode", "常数值"}, {"dispValue", "5"}},
     "L1_2[运动_单轴运动_2_DMA绝对_反向_常数值_5]-->", "mode axis manner direction dispMode dispValue"},
    {"motion wait", Motion, "L", 1, 2, {{"mode", "单轴等待"}, {"waitAxes", "1，3"}, {"axisState", "停止状态"}},
     "L1_2[运动_单轴等待_1 3_停止状态]-->", "mode waitAxes axisState"},
    {"motion mechanical homing", Motion, "L", 1, 2,
     {{"mode", "单轴操作"}, {"opAxes", "2"}, {"operation", "回零"}, {"homingMode", "机械回零"}, {"side", "反向"}},
     "L1_2[运动_单轴操作_2_回零_机械回零_反向]-->", "mode opAxes operation homingMode side"},
    {"motion homing at position", Motion, "L", 1, 2,
     {{"mode", "单轴操作"}, {"opAxes", "2"}, {"operation", "回零"}, {"homingMode", "以当前位置为原点"}},
     "L1_2[运动_单轴操作_2_回零_以当前位置为原点]-->", "mode opAxes operation homingMode"},
    {"motion stop", Motion, "L", 1, 2, {{"mode", "单轴操作"}, {"opAxes", "1，4"}, {"operation", "紧急停止"}},
     "L1_2[运动_单轴操作_1 4_紧急停止]-->", "mode opAxes operation"},
    {"motion multi-axis", Motion, "L", 1, 1, {{"mode", "多轴运动"}, {"multiAxis", "1 2_DMA增量_正向_常数值_100 200"}},
     "L1_1[运动_多轴运动_1 2_DMA增量_正向_常数值_100 200]-->", "mode multiAxis"},
    {"motion EtherCAT speed", Motion, "L", 1, 2,
     {{"mode", "EtherCAT运动"}, {"ecAxis", "3"}, {"ecControlMode", "速度控制"}, {"ecSpeedSource", "常数值"}, {"ecSpeed", "500"}},
     "L1_2[运动_EtherCAT运动_PP模式_3_速度控制_常数值_500]-->", "mode ecAxis ecControlMode ecSpeedSource ecSpeed"},
    {"motion EtherCAT speed register", Motion, "L", 1, 2,
     {{"mode", "EtherCAT运动"}, {"ecAxis", "3"}, {"ecControlMode", "速度控制"}, {"ecSpeedSource", "寄存器"}, {"ecSpeedReg", "G7"}},
     "L1_2[运动_EtherCAT运动_PP模式_3_速度控制_寄存器_G7]-->", "ecSpeedSource ecSpeedReg"},
    {"motion EtherCAT position", Motion, "L", 1, 2,
     {{"mode", "EtherCAT运动"}, {"ecAxis", "1"}, {"ecControlMode", "位置控制"}, {"ecUpdateMode", "立即"}, {"ecPosCommand", "相对位置"},
      {"ecDirection", "反向"}, {"ecPosSource", "常数值"}, {"ecPosition", "-1000"}},
     "L1_2[运动_EtherCAT运动_PP模式_1_位置控制_立即_相对位置_反向_常数值_-1000]-->",
     "ecControlMode ecUpdateMode ecPosCommand ecDirection ecPosSource ecPosition"},
    {"motion EtherCAT position register", Motion, "L", 1, 2,
     {{"mode", "EtherCAT运动"}, {"ecAxis", "1"}, {"ecControlMode", "位置控制"}, {"ecPosSource", "寄存器"}, {"ecPosReg", "W4"}},
     "L1_2[运动_EtherCAT运动_PP模式_1_位置控制_非立即_绝对位置_正向_寄存器_W4]-->", "ecPosSource ecPosReg"},
    // interpolation, encode
    {"linear interpolation", Interpolation, "L", 1, 3,
     {{"mode", "线性插补"}, {"coordForm", "绝对坐标"}, {"coordVar", "K1"}, {"endValue", "500"}},
     "L1_3[插补_线性插补_绝对坐标_2_K1_500]-->", "mode coordForm axisCount coordVar endValue"},
    {"circular interpolation", Interpolation, "L", 1, 3,
     {{"mode", "顺圆插补"}, {"coordForm", "相对坐标"}, {"coordVar", "K2"}, {"circleMethod", "IJ 相对起点"}},
     "L1_3[插补_顺圆插补_相对坐标_2_K2_IJ 相对起点]-->", "mode coordForm coordVar circleMethod"},
    {"coordinate switch", Interpolation, "L", 1, 3, {{"mode", "坐标切换"}, {"coordVar", "K7"}},
     "L1_3[插补_坐标切换_K7]-->", "mode coordVar"},
    {"encode", Encode, "L", 1, 4,
     {{"mode", "速度跟随"}, {"axis", "1"}, {"encoderNo", "2"}, {"axisRatio", "G1"}, {"encoderRatio", "G10"}},
     "L1_4[编码_速度跟随_1_2_G1_G10]-->", "mode axis encoderNo axisRatio encoderRatio"},
    // control, clock (read back as well)
    {"control", Control, "L", 1, 1, {{"object", "电机A"}, {"control", "暂停"}}, "L1_1[控制_电机A_暂停]-->", "object control"},
    {"clock", Clock, "C", 1, 1, {{"second", " 0 "}, {"minute", "30"}, {"hour", "8"}, {"day", ""}, {"month", ""}, {"week", "1"}},
     "C1_1[时钟_0_30_8_*_*_1]-->", "minute hour week", true},
    // FPGA
    {"fpga homing", Fpga, "L", 1, 5,
     {{"mode", "回零参数设置"}, {"p1", "7"}, {"p2", "统一设置"}, {"p3", "方向正"}, {"p4", "有效侧正"}, {"p5", "否"}, {"p6", "无效"},
      {"p7", "100"}, {"p8", "5000"}, {"p9", "10"}, {"p10", "3"}},
     "L1_5[FPGA_回零参数设置_7_统一设置_方向正_有效侧正_否_无效_100_5000_10_3]-->", "mode p1 p2 p3 p4 p5 p6 p7 p8 p9 p10"},
    {"fpga motion", Fpga, "L", 1, 6,
     {{"mode", "运动控制参数设置"}, {"p1", "8"}, {"p2", "单个自动"}, {"p3", "相对坐标"}, {"p4", "是"}, {"p5", "启动"}, {"p6", "12"},
      {"p7", "-2147483647"}, {"p8", "200000"}, {"p9", "9"}},
     "L1_6[FPGA_运动控制参数设置_8_单个自动_相对坐标_是_启动_12_-2147483647_200000_9]-->", "mode p1 p2 p3 p4 p5 p6 p7 p8 p9"},
    {"fpga linear", Fpga, "L", 1, 7,
     {{"mode", "直线插补参数设置"}, {"p1", "14"}, {"p2", "参数设置"}, {"p3", "否"}, {"p4", "绝对坐标"}, {"p5", "启用"}, {"p6", "1"},
      {"p7", "1000"}, {"p8", "2"}, {"p9", "3"}, {"p10", "-10"}, {"p11", "20"}, {"p12", "-30"}},
     "L1_7[FPGA_直线插补参数设置_14_参数设置_否_绝对坐标_启用_1_1000_2_3_-10_20_-30]-->",
     "mode p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12"},
    {"fpga circular", Fpga, "L", 1, 8,
     {{"mode", "圆弧插补参数设置"}, {"p1", "7"}, {"p2", "参数自动设置"}, {"p3", "是"}, {"p4", "启动"}, {"p5", "相对坐标"}, {"p6", "正圆"},
      {"p7", "4"}, {"p8", "300"}, {"p9", "1"}, {"p10", "6"}, {"p11", "100000000"}, {"p12", "0"}, {"p13", "360"}},
     "L1_8[FPGA_圆弧插补参数设置_7_参数自动设置_是_启动_相对坐标_正圆_4_300_1_6_100000000_0_360]-->",
     "mode p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12 p13"},
};

// Builds the reader's context from the case's editor flag, with no node and no variable store, so
// register displays and a node's own lines play no part in these tests.
ReadContext contextFor(bool combinational)
{
    ReadContext context;
    const auto types = combinational ? combinationalInstructionTypes() : sequentialInstructionTypes();
    // The whole list is offered, not just the case's own type, so the reader has to pick the right
    // type among all that the editor has.
    for (InstructionType t : types)
        context.offeredTypes.append(int(t));
    return context;
}

// Takes a record to its line and the line back to a record. The two halves meet at the table's
// fixed text and not at each other, so a writer and a reader that share the same wrong idea of the
// format cannot pass together.
TEST(LineRoundTrip, EveryTypeWritesItsLineAndReadsItBack)
{
    // Left at its defaults for the whole table, so an expected line must not depend on a writer
    // setting of its own.
    WriteContext writeContext;
    for (const Case& c : kCases) {
        // Puts the case name into the failure messages; without it a wrong thread or frame would
        // show two numbers and not which entry they belong to.
        SCOPED_TRACE(c.name);
        // Kept for the whole loop body because it serves twice: the writer turns it into the line,
        // and further down the fields read back are compared with it.
        const InstructionRecord record = makeRecord(c.type, c.head, c.thread, c.frame, c.fields);
        const WriteResult written = writeInstructionLine(record, writeContext);
        // Checked before the line, so that the writer's own message comes first in the output when
        // it reports an error.
        EXPECT_EQ(written.errorText, QString());
        EXPECT_EQ(written.line, QString::fromUtf8(c.line));

        // Starts from the expected text, so the reader is still checked when the writer's line was
        // wrong; the two checks above do not stop the loop.
        const ReadResult read = readInstructionLine(QString::fromUtf8(c.line), contextFor(c.combinationalEditor));
        // Unlike the checks above, this one ends the whole test and not just the case, so the
        // entries after a line that is not matched are not tried in that run.
        ASSERT_EQ(read.outcome, ReadResult::Matched);
        EXPECT_EQ(read.record.type, c.type);
        EXPECT_EQ(read.record.head, QString::fromUtf8(c.head));
        EXPECT_EQ(read.record.thread, c.thread);
        EXPECT_EQ(read.record.frame, c.frame);
        // The stop case lists no keys. Skipping empty parts makes its loop run zero times instead
        // of asking for a key without a name.
        for (const QString& key : QString::fromUtf8(c.backKeys).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Asks first whether the reader set the key at all, which a comparison of the values
            // alone does not tell.
            ASSERT_TRUE(read.record.has(key)) << key.toStdString();
            // Compares with the made record and not with the table's field list, so defaults are
            // covered too: the single output trigger lists portMode here without giving it a value
            // of its own.
            EXPECT_EQ(read.record.value(key), record.value(key)) << key.toStdString();
        }
    }
}

// Covers what the first test leaves open. There only the listed keys are compared; here every
// field the reader sets goes back into the writer, so a value that is misread but not listed can
// still show up as a changed line.
TEST(LineRoundTrip, ReadBackRecordWritesTheSameLineAgain)
{
    // A page filled from a line and written again gives that line: the
    // property the update command relies on.
    WriteContext writeContext;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ReadResult read = readInstructionLine(QString::fromUtf8(c.line), contextFor(c.combinationalEditor));
        ASSERT_EQ(read.outcome, ReadResult::Matched);
        // The page starts as the case's full record because a line does not carry everything a
        // page holds, and fields it says nothing about need a value before writing. Type, thread
        // and frame stay as the case gives them; the first test compares those with the line.
        InstructionRecord page = makeRecord(c.type, c.head, c.thread, c.frame, c.fields);
        // The read values are laid over the page, so they win wherever both have one, and the
        // order must stay this way round. The function with the default factor shows the point:
        // its page starts with an empty factor, the line says 1*cosJ(G2), and the line must come
        // out with the 1 again whichever of the two the page ends up holding.
        for (auto it = read.record.fields.constBegin(); it != read.record.fields.constEnd(); ++it)
            page.set(it.key(), it.value());
        // The head is not an entry of fields, so the loop does not reach it and it is copied
        // separately; the written line then begins with what the reader found.
        page.head = read.record.head;
        // Compared with the table's text and not with a second write, so the page must give back
        // the very line it was read from, separators and spaces included.
        EXPECT_EQ(writeInstructionLine(page, writeContext).line, QString::fromUtf8(c.line));
    }
}

}  // namespace
