// The character client's descriptions of the game protocol: requests 12 to 42,
// 44 to 96, 190, 191 to the server; messages 48 to 77, 79 to 83, 85 to 125,
// 127 to 252 from it.

#include "client/char/charmsg.h"

#include "client/char/charmsg_local.h"
#include "client/char/chclirecv.h"

#include "net/msg/msg.h"

#include <iterator>

namespace {

// Client to server.
constexpr MsgField CMSG_12[] = { 12, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_13[] = { 13, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_14[] = {
    14, MsgFieldWord(1), MsgFieldCount(16, 4), MsgFieldVar(), MsgFieldCount(16, 4), MsgFieldVar()
};
constexpr MsgField CMSG_15[] = { 15, MsgFieldInt(4) };
constexpr MsgField CMSG_16[] = { 16, MsgFieldInt(4) };
constexpr MsgField CMSG_17[] = { 17 };
constexpr MsgField CMSG_18[] = { 18, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_19[] = { 19, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField CMSG_20[] = { 20, MsgFieldWord(1), MsgFieldWord(1) };
constexpr MsgField CMSG_21[] = { 21, MsgFieldWord(1) };
constexpr MsgField CMSG_22[] = { 22, MsgFieldInt(4) };
constexpr MsgField CMSG_23[] = { 23, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField CMSG_24[] = { 24, MsgFieldWord(1), MsgFieldVec2(1), MsgFieldInt(4) };
constexpr MsgField CMSG_25[] = { 25, MsgFieldVec2(1), MsgFieldInt(4) };
constexpr MsgField CMSG_26[] = {
    26, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldWord(1)
};
constexpr MsgField CMSG_27[] = { 27, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_28[] = { 28, MsgFieldInt(2) };
constexpr MsgField CMSG_29[] = { 29, MsgFieldInt(2) };
constexpr MsgField CMSG_30[] = { 30, MsgFieldInt(1) };
constexpr MsgField CMSG_31[] = { 31, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField CMSG_32[] = { 32, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField CMSG_33[] = { 33, MsgFieldInt(1), MsgFieldWord(1) };
constexpr MsgField CMSG_34[] = { 34, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField CMSG_35[] = { 35, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_36[] = { 36, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField CMSG_37[] = {
    37, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField CMSG_38[] = { 38 };
constexpr MsgField CMSG_39[] = { 39, MsgFieldInt(4) };
constexpr MsgField CMSG_40[] = { 40, MsgFieldInt(4) };
constexpr MsgField CMSG_41[] = { 41, MsgFieldInt(4), MsgFieldCount(16, 4), MsgFieldVar() };
constexpr MsgField CMSG_42[] = { 42, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField CMSG_44[] = { 44 };
constexpr MsgField CMSG_45[] = { 45, MsgFieldInt(4) };
constexpr MsgField CMSG_46[] = { 46, MsgFieldInt(4) };
constexpr MsgField CMSG_47[] = { 47, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField CMSG_48[] = { 48, MsgFieldInt(1) };
constexpr MsgField CMSG_49[] = { 49, MsgFieldWord(1) };
constexpr MsgField CMSG_50[] = {
    50, MsgFieldInt(4), MsgFieldInt(1), MsgFieldCount(4, 4), MsgFieldVar()
};
constexpr MsgField CMSG_51[] = { 51, MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField CMSG_52[] = { 52, MsgFieldInt(4), MsgFieldStr(32), MsgFieldStr(6) };
constexpr MsgField CMSG_53[] = { 53, MsgFieldInt(4), MsgFieldCount(4, 4), MsgFieldVar() };
constexpr MsgField CMSG_54[] = {
    54, MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1)
};
constexpr MsgField CMSG_55[] = { 55, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField CMSG_56[] = { 56, MsgFieldInt(4), MsgFieldCount(4, 4), MsgFieldVar() };
constexpr MsgField CMSG_57[] = { 57, MsgFieldInt(4) };
constexpr MsgField CMSG_58[] = { 58, MsgFieldInt(4) };
constexpr MsgField CMSG_59[] = {
    59, MsgFieldVec2(1), MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(4)
};
constexpr MsgField CMSG_60[] = { 60, MsgFieldVec2(1), MsgFieldInt(4) };
constexpr MsgField CMSG_61[] = { 61, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField CMSG_62[] = { 62, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_63[] = { 63, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField CMSG_64[] = { 64, MsgFieldWord(1) };
constexpr MsgField CMSG_65[] = { 65, MsgFieldInt(1) };
constexpr MsgField CMSG_66[] = { 66, MsgFieldInt(4) };
constexpr MsgField CMSG_67[] = { 67, MsgFieldCount(256, 1), MsgFieldVar() };
constexpr MsgField CMSG_68[] = {
    68, MsgFieldInt(4), MsgFieldInt(4), MsgFieldWord(1), MsgFieldInt(1)
};
constexpr MsgField CMSG_69[] = { 69, MsgFieldVec2(1), MsgFieldInt(4) };
constexpr MsgField CMSG_70[] = { 70, MsgFieldVec2(1), MsgFieldInt(4) };
constexpr MsgField CMSG_71[] = { 71, MsgFieldWord(1) };
constexpr MsgField CMSG_72[] = {
    72, MsgFieldInt(1), MsgFieldInt(4), MsgFieldCount(16, 4), MsgFieldVar(), MsgFieldInt(4),
    MsgFieldCount(16, 4), MsgFieldVar()
};
constexpr MsgField CMSG_73[] = { 73, MsgFieldInt(1) };
constexpr MsgField CMSG_74[] = {
    74, MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldCount(16, 4), MsgFieldVar(),
    MsgFieldInt(4), MsgFieldCount(16, 4), MsgFieldVar()
};
constexpr MsgField CMSG_75[] = {
    75, MsgFieldInt(1), MsgFieldInt(4), MsgFieldCount(16, 4), MsgFieldVar(), MsgFieldCount(16, 1),
    MsgFieldVar(), MsgFieldInt(4), MsgFieldCount(16, 4), MsgFieldVar(), MsgFieldCount(16, 1),
    MsgFieldVar()
};
constexpr MsgField CMSG_76[] = { 76, MsgFieldInt(1), MsgFieldStr(122) };
constexpr MsgField CMSG_77[] = { 77, MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField CMSG_78[] = {
    78, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(1)
};
constexpr MsgField CMSG_79[] = { 79, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField CMSG_80[] = { 80, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField CMSG_81[] = { 81, MsgFieldInt(4) };
constexpr MsgField CMSG_82[] = {
    82, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField CMSG_83[] = { 83, MsgFieldInt(4) };
constexpr MsgField CMSG_84[] = { 84, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField CMSG_85[] = { 85, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField CMSG_86[] = { 86, MsgFieldInt(4) };
constexpr MsgField CMSG_87[] = { 87 };
constexpr MsgField CMSG_88[] = { 88 };
constexpr MsgField CMSG_89[] = { 89, MsgFieldInt(4) };
constexpr MsgField CMSG_90[] = {
    90, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField CMSG_91[] = { 91, MsgFieldWord(1), MsgFieldCount(8, 4), MsgFieldVar() };
constexpr MsgField CMSG_92[] = {
    92, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField CMSG_93[] = {
    93, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField CMSG_94[] = { 94, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField CMSG_95[] = { 95, MsgFieldStr(32) };
constexpr MsgField CMSG_96[] = { 96, MsgFieldStr(32), MsgFieldInt(1) };
constexpr MsgField CMSG_190[] = { 190, MsgFieldStr(32), MsgFieldInt(1) };
constexpr MsgField CMSG_191[] = { 191, MsgFieldWord(1), MsgFieldWord(1) };

// Server to client.
constexpr MsgField SMSG_48[] = {
    48, MsgFieldStr(32), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_49[] = { 49, MsgFieldStr(32) };
constexpr MsgField SMSG_50[] = {
    50, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_51[] = { 51, MsgFieldStr(64) };
constexpr MsgField SMSG_52[] = { 52, MsgFieldInt(2), MsgFieldWord(1) };
constexpr MsgField SMSG_53[] = { 53, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_54[] = { 54, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_55[] = { 55, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_56[] = { 56, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField SMSG_57[] = { 57, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField SMSG_58[] = { 58, MsgFieldWord(1), MsgFieldCount(48, 4), MsgFieldVar() };
constexpr MsgField SMSG_59[] = {
    59, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_60[] = {
    60, MsgFieldStr(8), MsgFieldStr(128), MsgFieldInt(1), MsgFieldInt(4)
};
constexpr MsgField SMSG_61[] = { 61, MsgFieldWord(1) };
constexpr MsgField SMSG_62[] = {
    62, MsgFieldWord(1), MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_63[] = { 63, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_64[] = {
    64, MsgFieldWord(1), MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_65[] = {
    65, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_66[] = {
    66, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_67[] = { 67, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_68[] = { 68, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_69[] = { 69, MsgFieldInt(4), MsgFieldInt(4), MsgFieldWord(1) };
constexpr MsgField SMSG_70[] = {
    70, MsgFieldInt(4), MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2)
};
constexpr MsgField SMSG_71[] = { 71, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField SMSG_72[] = {
    72, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(4),
    MsgFieldStr(8), MsgFieldStr(8), MsgFieldStr(8), MsgFieldInt(2)
};
constexpr MsgField SMSG_73[] = { 73, MsgFieldInt(4) };
constexpr MsgField SMSG_74[] = { 74, MsgFieldCount(64, 4), MsgFieldVar() };
constexpr MsgField SMSG_75[] = { 75, MsgFieldInt(4), MsgFieldStr(128), MsgFieldStr(128) };
constexpr MsgField SMSG_76[] = {
    76, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(2)
};
constexpr MsgField SMSG_77[] = { 77, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_79[] = {
    79, MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(8), MsgFieldStr(8), MsgFieldStr(8),
    MsgFieldInt(2)
};
constexpr MsgField SMSG_80[] = {
    80, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(2)
};
constexpr MsgField SMSG_81[] = { 81, MsgFieldInt(4) };
constexpr MsgField SMSG_82[] = {
    82, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(2)
};
constexpr MsgField SMSG_83[] = { 83, MsgFieldInt(4), MsgFieldStr(128) };
constexpr MsgField SMSG_85[] = {
    85, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldStr(8)
};
constexpr MsgField SMSG_86[] = { 86, MsgFieldInt(4), MsgFieldCount(8, 4), MsgFieldVar() };
constexpr MsgField SMSG_87[] = { 87, MsgFieldInt(4), MsgFieldStr(32) };
constexpr MsgField SMSG_88[] = {
    88, MsgFieldInt(4), MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldStr(32)
};
constexpr MsgField SMSG_89[] = { 89, MsgFieldInt(4) };
constexpr MsgField SMSG_90[] = { 90, MsgFieldInt(4) };
constexpr MsgField SMSG_91[] = { 91, MsgFieldWord(1), MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_92[] = { 92, MsgFieldStr(122) };
constexpr MsgField SMSG_93[] = { 93, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_94[] = { 94, MsgFieldWord(1), MsgFieldInt(1), MsgFieldStr(8) };
constexpr MsgField SMSG_95[] = { 95, MsgFieldInt(1), MsgFieldStr(32), MsgFieldStr(6) };
constexpr MsgField SMSG_96[] = { 96, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_97[] = { 97, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_98[] = { 98, MsgFieldWord(1), MsgFieldWord(1) };
constexpr MsgField SMSG_99[] = { 99, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_100[] = { 100, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField SMSG_101[] = { 101, MsgFieldWord(1), MsgFieldVec2(1), MsgFieldInt(2) };
constexpr MsgField SMSG_102[] = { 102, MsgFieldVec2(1), MsgFieldInt(2) };
constexpr MsgField SMSG_103[] = { 103, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_104[] = { 104, MsgFieldWord(1) };
constexpr MsgField SMSG_105[] = { 105, MsgFieldInt(4) };
constexpr MsgField SMSG_106[] = { 106, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_107[] = { 107, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_108[] = { 108, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_109[] = {
    109, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_110[] = { 110, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_111[] = { 111, MsgFieldInt(1) };
constexpr MsgField SMSG_112[] = { 112, MsgFieldWord(1) };
constexpr MsgField SMSG_113[] = {
    113, MsgFieldInt(2), MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_114[] = {
    114, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_115[] = {
    115, MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(32)
};
constexpr MsgField SMSG_116[] = { 116, MsgFieldWord(1) };
constexpr MsgField SMSG_117[] = { 117, MsgFieldInt(2) };
constexpr MsgField SMSG_118[] = { 118, MsgFieldInt(2) };
constexpr MsgField SMSG_119[] = {
    119, MsgFieldInt(1), MsgFieldStruct(32), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_120[] = { 120, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_121[] = {
    121, MsgFieldInt(4), MsgFieldStr(8), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_122[] = { 122, MsgFieldInt(4) };
constexpr MsgField SMSG_123[] = { 123, MsgFieldInt(4) };
constexpr MsgField SMSG_124[] = { 124, MsgFieldInt(4) };
constexpr MsgField SMSG_125[] = {
    125, MsgFieldInt(1), MsgFieldStr(128), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_127[] = { 127, MsgFieldStr(122) };
constexpr MsgField SMSG_128[] = { 128, MsgFieldWord(1) };
constexpr MsgField SMSG_129[] = { 129, MsgFieldWord(1), MsgFieldInt(2) };
constexpr MsgField SMSG_130[] = { 130, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_131[] = { 131, MsgFieldCount(16, 4), MsgFieldVar() };
constexpr MsgField SMSG_132[] = { 132, MsgFieldInt(1) };
constexpr MsgField SMSG_133[] = { 133, MsgFieldInt(1) };
constexpr MsgField SMSG_134[] = {
    134, MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(2),
    MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1),
    MsgFieldInt(1)
};
constexpr MsgField SMSG_135[] = { 135, MsgFieldInt(1) };
constexpr MsgField SMSG_136[] = { 136, MsgFieldInt(1), MsgFieldVec3(), MsgFieldVec2(1) };
constexpr MsgField SMSG_137[] = { 137, MsgFieldCount(64, 4), MsgFieldVar() };
constexpr MsgField SMSG_138[] = { 138, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_139[] = { 139, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_140[] = {
    140, MsgFieldInt(4), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(1), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldStr(8)
};
constexpr MsgField SMSG_141[] = { 141, MsgFieldInt(4) };
constexpr MsgField SMSG_142[] = { 142, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_143[] = { 143, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_144[] = {
    144, MsgFieldInt(2), MsgFieldInt(4), MsgFieldCount(16, 4), MsgFieldVar()
};
constexpr MsgField SMSG_145[] = { 145, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_146[] = { 146, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_147[] = {
    147, MsgFieldCount(32, 4), MsgFieldVar(), MsgFieldCount(32, 4), MsgFieldVar(),
    MsgFieldCount(32, 4), MsgFieldVar(), MsgFieldCount(32, 4), MsgFieldVar(), MsgFieldCount(32, 4),
    MsgFieldVar()
};
constexpr MsgField SMSG_148[] = { 148, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_149[] = {
    149, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_150[] = { 150, MsgFieldInt(1), MsgFieldStr(128) };
constexpr MsgField SMSG_151[] = {
    151, MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_152[] = { 152, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_153[] = { 153, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_154[] = { 154, MsgFieldWord(1), MsgFieldStr(32) };
constexpr MsgField SMSG_155[] = { 155, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_156[] = { 156, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_157[] = {
    157, MsgFieldWord(1), MsgFieldStr(32), MsgFieldInt(1), MsgFieldStr(122)
};
constexpr MsgField SMSG_158[] = { 158, MsgFieldInt(4), MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_159[] = {
    159, MsgFieldInt(4), MsgFieldWord(1), MsgFieldWord(1), MsgFieldInt(4)
};
constexpr MsgField SMSG_160[] = {
    160, MsgFieldVec2(1), MsgFieldInt(2), MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(1),
    MsgFieldInt(1)
};
constexpr MsgField SMSG_161[] = { 161, MsgFieldInt(4), MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_162[] = {
    162, MsgFieldInt(4), MsgFieldWord(1), MsgFieldWord(1), MsgFieldInt(4)
};
constexpr MsgField SMSG_163[] = {
    163, MsgFieldWord(1), MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(1)
};
constexpr MsgField SMSG_164[] = { 164, MsgFieldWord(1), MsgFieldStr(122) };
constexpr MsgField SMSG_165[] = { 165, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_166[] = { 166, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_167[] = { 167, MsgFieldVec2(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_168[] = { 168, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_169[] = { 169, MsgFieldWord(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_170[] = { 170 };
constexpr MsgField SMSG_171[] = { 171, MsgFieldWord(1), MsgFieldInt(1) };
constexpr MsgField SMSG_172[] = { 172, MsgFieldInt(4), MsgFieldInt(1) };
constexpr MsgField SMSG_173[] = { 173, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_174[] = { 174, MsgFieldStr(32) };
constexpr MsgField SMSG_175[] = { 175, MsgFieldInt(2), MsgFieldInt(1) };
constexpr MsgField SMSG_176[] = { 176, MsgFieldInt(2), MsgFieldInt(2) };
constexpr MsgField SMSG_177[] = {
    177, MsgFieldWord(1), MsgFieldWord(1), MsgFieldStr(32), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4)
};
constexpr MsgField SMSG_178[] = { 178, MsgFieldWord(1) };
constexpr MsgField SMSG_179[] = { 179, MsgFieldWord(1), MsgFieldStr(32) };
constexpr MsgField SMSG_180[] = { 180, MsgFieldCount(256, 1), MsgFieldVar() };
constexpr MsgField SMSG_181[] = { 181, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_182[] = {
    182, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_183[] = { 183 };
constexpr MsgField SMSG_184[] = { 184, MsgFieldStr(128), MsgFieldInt(4) };
constexpr MsgField SMSG_185[] = { 185 };
constexpr MsgField SMSG_186[] = { 186, MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(128) };
constexpr MsgField SMSG_187[] = { 187, MsgFieldInt(4) };
constexpr MsgField SMSG_188[] = { 188, MsgFieldInt(4), MsgFieldStr(128) };
constexpr MsgField SMSG_189[] = { 189, MsgFieldWord(1) };
constexpr MsgField SMSG_190[] = { 190, MsgFieldCount(64, 4), MsgFieldVar() };
constexpr MsgField SMSG_191[] = {
    191, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(128), MsgFieldStr(128)
};
constexpr MsgField SMSG_192[] = { 192, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_193[] = { 193, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_194[] = { 194, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_195[] = { 195, MsgFieldWord(1) };
constexpr MsgField SMSG_196[] = { 196, MsgFieldInt(1), MsgFieldStr(122) };
constexpr MsgField SMSG_197[] = { 197, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_198[] = {
    198, MsgFieldInt(1), MsgFieldInt(4), MsgFieldCount(16, 4), MsgFieldVar()
};
constexpr MsgField SMSG_199[] = { 199, MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_200[] = { 200, MsgFieldInt(1), MsgFieldInt(1) };
constexpr MsgField SMSG_201[] = { 201, MsgFieldInt(1), MsgFieldInt(4) };
constexpr MsgField SMSG_202[] = { 202, MsgFieldInt(1) };
constexpr MsgField SMSG_203[] = { 203, MsgFieldInt(1) };
constexpr MsgField SMSG_204[] = {
    204, MsgFieldInt(1), MsgFieldInt(4), MsgFieldInt(1), MsgFieldInt(1)
};
constexpr MsgField SMSG_205[] = { 205, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_206[] = { 206, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_207[] = { 207, MsgFieldWord(1) };
constexpr MsgField SMSG_208[] = {
    208, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_209[] = { 209, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_210[] = { 210, MsgFieldCount(128, 4), MsgFieldVar() };
constexpr MsgField SMSG_211[] = { 211 };
constexpr MsgField SMSG_212[] = { 212 };
constexpr MsgField SMSG_213[] = { 213, MsgFieldInt(2), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_214[] = { 214, MsgFieldCount(8, 4), MsgFieldVar() };
constexpr MsgField SMSG_215[] = { 215, MsgFieldCount(4, 4), MsgFieldVar() };
constexpr MsgField SMSG_216[] = {
    216, MsgFieldWord(1), MsgFieldInt(1), MsgFieldInt(2), MsgFieldInt(4)
};
constexpr MsgField SMSG_217[] = {
    217, MsgFieldWord(1), MsgFieldCount(8, 4), MsgFieldVar(), MsgFieldCount(8, 4), MsgFieldVar(),
    MsgFieldInt(1)
};
constexpr MsgField SMSG_218[] = { 218, MsgFieldCount(128, 4), MsgFieldVar() };
constexpr MsgField SMSG_219[] = { 219, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_220[] = { 220, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_221[] = { 221, MsgFieldInt(2) };
constexpr MsgField SMSG_222[] = { 222, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_223[] = { 223, MsgFieldInt(1), MsgFieldCount(16, 4), MsgFieldVar() };
constexpr MsgField SMSG_224[] = { 224, MsgFieldInt(1) };
constexpr MsgField SMSG_225[] = { 225, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_226[] = { 226, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_227[] = { 227, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_228[] = {
    228, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_229[] = { 229, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_230[] = { 230, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_231[] = {
    231, MsgFieldWord(1), MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_232[] = {
    232, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4)
};
constexpr MsgField SMSG_233[] = { 233, MsgFieldInt(4) };
constexpr MsgField SMSG_234[] = { 234, MsgFieldInt(4) };
constexpr MsgField SMSG_235[] = { 235, MsgFieldInt(4) };
constexpr MsgField SMSG_236[] = { 236, MsgFieldInt(4) };
constexpr MsgField SMSG_237[] = { 237, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_238[] = { 238, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_239[] = { 239, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_240[] = { 240, MsgFieldWord(1), MsgFieldInt(4) };
constexpr MsgField SMSG_241[] = { 241, MsgFieldInt(4) };
constexpr MsgField SMSG_242[] = {
    242, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(8)
};
constexpr MsgField SMSG_243[] = { 243, MsgFieldInt(2), MsgFieldInt(4) };
constexpr MsgField SMSG_244[] = { 244, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_245[] = {
    245, MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4),
    MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldInt(4), MsgFieldStr(8), MsgFieldStr(8)
};
constexpr MsgField SMSG_246[] = { 246, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_247[] = { 247, MsgFieldWord(1) };
constexpr MsgField SMSG_248[] = { 248, MsgFieldCount(16, 4), MsgFieldVar() };
constexpr MsgField SMSG_249[] = { 249, MsgFieldCount(32, 4), MsgFieldVar() };
constexpr MsgField SMSG_250[] = { 250, MsgFieldInt(2), MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_251[] = { 251, MsgFieldInt(4), MsgFieldInt(4) };
constexpr MsgField SMSG_252[] = { 252, MsgFieldStr(32), MsgFieldInt(1) };


constexpr MsgSendDef SEND_DEFS[] = {
    MSG_SEND_DEF(CMSG_12),
    MSG_SEND_DEF(CMSG_13),
    MSG_SEND_DEF(CMSG_14),
    MSG_SEND_DEF(CMSG_15),
    MSG_SEND_DEF(CMSG_16),
    MSG_SEND_DEF(CMSG_17),
    MSG_SEND_DEF(CMSG_18),
    MSG_SEND_DEF(CMSG_19),
    MSG_SEND_DEF(CMSG_20),
    MSG_SEND_DEF(CMSG_21),
    MSG_SEND_DEF(CMSG_22),
    MSG_SEND_DEF(CMSG_23),
    MSG_SEND_DEF(CMSG_24),
    MSG_SEND_DEF(CMSG_25),
    MSG_SEND_DEF(CMSG_26),
    MSG_SEND_DEF(CMSG_27),
    MSG_SEND_DEF(CMSG_28),
    MSG_SEND_DEF(CMSG_29),
    MSG_SEND_DEF(CMSG_30),
    MSG_SEND_DEF(CMSG_31),
    MSG_SEND_DEF(CMSG_32),
    MSG_SEND_DEF(CMSG_33),
    MSG_SEND_DEF(CMSG_34),
    MSG_SEND_DEF(CMSG_35),
    MSG_SEND_DEF(CMSG_36),
    MSG_SEND_DEF(CMSG_37),
    MSG_SEND_DEF(CMSG_38),
    MSG_SEND_DEF(CMSG_39),
    MSG_SEND_DEF(CMSG_40),
    MSG_SEND_DEF(CMSG_41),
    MSG_SEND_DEF(CMSG_42),
    MSG_SEND_DEF(CMSG_44),
    MSG_SEND_DEF(CMSG_45),
    MSG_SEND_DEF(CMSG_46),
    MSG_SEND_DEF(CMSG_47),
    MSG_SEND_DEF(CMSG_48),
    MSG_SEND_DEF(CMSG_49),
    MSG_SEND_DEF(CMSG_50),
    MSG_SEND_DEF(CMSG_51),
    MSG_SEND_DEF(CMSG_52),
    MSG_SEND_DEF(CMSG_53),
    MSG_SEND_DEF(CMSG_54),
    MSG_SEND_DEF(CMSG_55),
    MSG_SEND_DEF(CMSG_56),
    MSG_SEND_DEF(CMSG_57),
    MSG_SEND_DEF(CMSG_58),
    MSG_SEND_DEF(CMSG_59),
    MSG_SEND_DEF(CMSG_60),
    MSG_SEND_DEF(CMSG_61),
    MSG_SEND_DEF(CMSG_62),
    MSG_SEND_DEF(CMSG_63),
    MSG_SEND_DEF(CMSG_64),
    MSG_SEND_DEF(CMSG_65),
    MSG_SEND_DEF(CMSG_66),
    MSG_SEND_DEF(CMSG_67),
    MSG_SEND_DEF(CMSG_68),
    MSG_SEND_DEF(CMSG_69),
    MSG_SEND_DEF(CMSG_70),
    MSG_SEND_DEF(CMSG_71),
    MSG_SEND_DEF(CMSG_72),
    MSG_SEND_DEF(CMSG_73),
    MSG_SEND_DEF(CMSG_74),
    MSG_SEND_DEF(CMSG_75),
    MSG_SEND_DEF(CMSG_76),
    MSG_SEND_DEF(CMSG_77),
    MSG_SEND_DEF(CMSG_78),
    MSG_SEND_DEF(CMSG_79),
    MSG_SEND_DEF(CMSG_80),
    MSG_SEND_DEF(CMSG_81),
    MSG_SEND_DEF(CMSG_82),
    MSG_SEND_DEF(CMSG_83),
    MSG_SEND_DEF(CMSG_84),
    MSG_SEND_DEF(CMSG_85),
    MSG_SEND_DEF(CMSG_86),
    MSG_SEND_DEF(CMSG_87),
    MSG_SEND_DEF(CMSG_88),
    MSG_SEND_DEF(CMSG_89),
    MSG_SEND_DEF(CMSG_90),
    MSG_SEND_DEF(CMSG_91),
    MSG_SEND_DEF(CMSG_92),
    MSG_SEND_DEF(CMSG_93),
    MSG_SEND_DEF(CMSG_94),
    MSG_SEND_DEF(CMSG_95),
    MSG_SEND_DEF(CMSG_96),
    MSG_SEND_DEF(CMSG_190),
    MSG_SEND_DEF(CMSG_191),
};

constexpr MsgRecvDef RECV_DEFS[] = {
    MSG_RECV_DEF(SMSG_48, CharMsgRecv48),
    MSG_RECV_DEF(SMSG_49, CharMsgRecv49),
    MSG_RECV_DEF(SMSG_50, CharMsgWords<CharCliRecv50>),
    MSG_RECV_DEF(SMSG_51, CharMsgRecv51),
    MSG_RECV_DEF(SMSG_52, CharMsgWords<CharCliRecv52>),
    MSG_RECV_DEF(SMSG_53, CharMsgWords<CharCliRecv53>),
    MSG_RECV_DEF(SMSG_54, CharMsgWords<CharCliRecv54>),
    MSG_RECV_DEF(SMSG_55, CharMsgWords<CharCliRecv55>),
    MSG_RECV_DEF(SMSG_56, CharMsgWords<CharCliRecv56>),
    MSG_RECV_DEF(SMSG_57, CharMsgWords<CharCliRecv57>),
    MSG_RECV_DEF(SMSG_58, CharMsgRecv58),
    MSG_RECV_DEF(SMSG_59, CharMsgWords<CharCliRecv59>),
    MSG_RECV_DEF(SMSG_60, CharMsgRecv60),
    MSG_RECV_DEF(SMSG_61, CharMsgWords<CharCliRecv61>),
    MSG_RECV_DEF(SMSG_62, CharMsgWords<CharCliRecv62>),
    MSG_RECV_DEF(SMSG_63, CharMsgWords<CharCliRecv63>),
    MSG_RECV_DEF(SMSG_64, CharMsgWords<CharCliRecv64>),
    MSG_RECV_DEF(SMSG_65, CharMsgWords<CharCliRecv65>),
    MSG_RECV_DEF(SMSG_66, CharMsgWords<CharCliRecv66>),
    MSG_RECV_DEF(SMSG_67, CharMsgWords<CharCliRecv67>),
    MSG_RECV_DEF(SMSG_68, CharMsgWords<CharCliRecv68>),
    MSG_RECV_DEF(SMSG_69, CharMsgWords<CharCliRecv69>),
    MSG_RECV_DEF(SMSG_70, CharMsgRecv70),
    MSG_RECV_DEF(SMSG_71, CharMsgWords<CharCliRecv71>),
    MSG_RECV_DEF(SMSG_72, CharMsgRecv72),
    MSG_RECV_DEF(SMSG_73, CharMsgWords<CharCliRecv73>),
    MSG_RECV_DEF(SMSG_74, CharMsgRecv74),
    MSG_RECV_DEF(SMSG_75, CharMsgRecv75),
    MSG_RECV_DEF(SMSG_76, CharMsgRecv76),
    MSG_RECV_DEF(SMSG_77, CharMsgWords<CharCliRecv77>),
    MSG_RECV_DEF(SMSG_79, CharMsgRecv79),
    MSG_RECV_DEF(SMSG_80, CharMsgRecv80),
    MSG_RECV_DEF(SMSG_81, CharMsgWords<CharCliRecv81>),
    MSG_RECV_DEF(SMSG_82, CharMsgRecv82),
    MSG_RECV_DEF(SMSG_83, CharMsgRecv83),
    MSG_RECV_DEF(SMSG_85, CharMsgRecv85),
    MSG_RECV_DEF(SMSG_86, CharMsgRecv86),
    MSG_RECV_DEF(SMSG_87, CharMsgRecv87),
    MSG_RECV_DEF(SMSG_88, CharMsgRecv88),
    MSG_RECV_DEF(SMSG_89, CharMsgWords<CharCliRecv89>),
    MSG_RECV_DEF(SMSG_90, CharMsgWords<CharCliRecv90>),
    MSG_RECV_DEF(SMSG_91, CharMsgWords<CharCliRecv91>),
    MSG_RECV_DEF(SMSG_92, CharMsgRecv92),
    MSG_RECV_DEF(SMSG_93, CharMsgWords<CharCliRecv93>),
    MSG_RECV_DEF(SMSG_94, CharMsgRecv94),
    MSG_RECV_DEF(SMSG_95, CharMsgRecv95),
    MSG_RECV_DEF(SMSG_96, CharMsgWords<CharCliRecv96>),
    MSG_RECV_DEF(SMSG_97, CharMsgWords<CharCliRecv97>),
    MSG_RECV_DEF(SMSG_98, CharMsgWords<CharCliRecv98>),
    MSG_RECV_DEF(SMSG_99, CharMsgWords<CharCliRecv99>),
    MSG_RECV_DEF(SMSG_100, CharMsgWords<CharCliRecv100>),
    MSG_RECV_DEF(SMSG_101, CharMsgRecv101),
    MSG_RECV_DEF(SMSG_102, CharMsgRecv102),
    MSG_RECV_DEF(SMSG_103, CharMsgWords<CharCliRecv103>),
    MSG_RECV_DEF(SMSG_104, CharMsgWords<CharCliRecv104>),
    MSG_RECV_DEF(SMSG_105, CharMsgWords<CharCliRecv105>),
    MSG_RECV_DEF(SMSG_106, CharMsgWords<CharCliRecv106>),
    MSG_RECV_DEF(SMSG_107, CharMsgWords<CharCliRecv107>),
    MSG_RECV_DEF(SMSG_108, CharMsgWords<CharCliRecv108>),
    MSG_RECV_DEF(SMSG_109, CharMsgWords<CharCliRecv109>),
    MSG_RECV_DEF(SMSG_110, CharMsgWords<CharCliRecv110>),
    MSG_RECV_DEF(SMSG_111, CharMsgWords<CharCliRecv111>),
    MSG_RECV_DEF(SMSG_112, CharMsgWords<CharCliRecv112>),
    MSG_RECV_DEF(SMSG_113, CharMsgWords<CharCliRecv113>),
    MSG_RECV_DEF(SMSG_114, CharMsgRecv114),
    MSG_RECV_DEF(SMSG_115, CharMsgRecv115),
    MSG_RECV_DEF(SMSG_116, CharMsgWords<CharCliRecv116>),
    MSG_RECV_DEF(SMSG_117, CharMsgWords<CharCliRecv117>),
    MSG_RECV_DEF(SMSG_118, CharMsgWords<CharCliRecv118>),
    MSG_RECV_DEF(SMSG_119, CharMsgRecv119),
    MSG_RECV_DEF(SMSG_120, CharMsgWords<CharCliRecv120>),
    MSG_RECV_DEF(SMSG_121, CharMsgRecv121),
    MSG_RECV_DEF(SMSG_122, CharMsgWords<CharCliRecv122>),
    MSG_RECV_DEF(SMSG_123, CharMsgWords<CharCliRecv123>),
    MSG_RECV_DEF(SMSG_124, CharMsgWords<CharCliRecv124>),
    MSG_RECV_DEF(SMSG_125, CharMsgRecv125),
    MSG_RECV_DEF(SMSG_127, CharMsgRecv127),
    MSG_RECV_DEF(SMSG_128, CharMsgWords<CharCliRecv128>),
    MSG_RECV_DEF(SMSG_129, CharMsgWords<CharCliRecv129>),
    MSG_RECV_DEF(SMSG_130, CharMsgRecv130),
    MSG_RECV_DEF(SMSG_131, CharMsgRecvWordList131),
    MSG_RECV_DEF(SMSG_132, CharMsgWords<CharCliRecv132>),
    MSG_RECV_DEF(SMSG_133, CharMsgWords<CharCliRecv133>),
    MSG_RECV_DEF(SMSG_134, CharMsgRecv134),
    MSG_RECV_DEF(SMSG_135, CharMsgWords<CharCliRecv135>),
    MSG_RECV_DEF(SMSG_136, CharMsgRecv136),
    MSG_RECV_DEF(SMSG_137, CharMsgRecv137),
    MSG_RECV_DEF(SMSG_138, CharMsgWords<CharCliRecv138>),
    MSG_RECV_DEF(SMSG_139, CharMsgWords<CharCliRecv139>),
    MSG_RECV_DEF(SMSG_140, CharMsgRecv140),
    MSG_RECV_DEF(SMSG_141, CharMsgWords<CharCliRecv141>),
    MSG_RECV_DEF(SMSG_142, CharMsgWords<CharCliRecv142>),
    MSG_RECV_DEF(SMSG_143, CharMsgWords<CharCliRecv143>),
    MSG_RECV_DEF(SMSG_144, CharMsgRecv144),
    MSG_RECV_DEF(SMSG_145, CharMsgWords<CharCliRecv145>),
    MSG_RECV_DEF(SMSG_146, CharMsgWords<CharCliRecv146>),
    MSG_RECV_DEF(SMSG_147, CharMsgRecv147),
    MSG_RECV_DEF(SMSG_148, CharMsgWords<CharCliRecv148>),
    MSG_RECV_DEF(SMSG_149, CharMsgWords<CharCliRecv149>),
    MSG_RECV_DEF(SMSG_150, CharMsgRecv150),
    MSG_RECV_DEF(SMSG_151, CharMsgWords<CharCliRecv151>),
    MSG_RECV_DEF(SMSG_152, CharMsgWords<CharCliRecv152>),
    MSG_RECV_DEF(SMSG_153, CharMsgWords<CharCliRecv153>),
    MSG_RECV_DEF(SMSG_154, CharMsgRecv154),
    MSG_RECV_DEF(SMSG_155, CharMsgWords<CharCliRecv155>),
    MSG_RECV_DEF(SMSG_156, CharMsgWords<CharCliRecv156>),
    MSG_RECV_DEF(SMSG_157, CharMsgRecv157),
    MSG_RECV_DEF(SMSG_158, CharMsgRecv158),
    MSG_RECV_DEF(SMSG_159, CharMsgRecv159),
    MSG_RECV_DEF(SMSG_160, CharMsgRecv160),
    MSG_RECV_DEF(SMSG_161, CharMsgRecv161),
    MSG_RECV_DEF(SMSG_162, CharMsgRecv162),
    MSG_RECV_DEF(SMSG_163, CharMsgRecv163),
    MSG_RECV_DEF(SMSG_164, CharMsgRecv164),
    MSG_RECV_DEF(SMSG_165, CharMsgWords<CharCliRecv165>),
    MSG_RECV_DEF(SMSG_166, CharMsgWords<CharCliRecv166>),
    MSG_RECV_DEF(SMSG_167, CharMsgRecv167),
    MSG_RECV_DEF(SMSG_168, CharMsgWords<CharCliRecv168>),
    MSG_RECV_DEF(SMSG_169, CharMsgWords<CharCliRecv169>),
    MSG_RECV_DEF(SMSG_170, CharMsgRecv170),
    MSG_RECV_DEF(SMSG_171, CharMsgWords<CharCliRecv171>),
    MSG_RECV_DEF(SMSG_172, CharMsgWords<CharCliRecv172>),
    MSG_RECV_DEF(SMSG_173, CharMsgWords<CharCliRecv173>),
    MSG_RECV_DEF(SMSG_174, CharMsgRecv174),
    MSG_RECV_DEF(SMSG_175, CharMsgWords<CharCliRecv175>),
    MSG_RECV_DEF(SMSG_176, CharMsgWords<CharCliRecv176>),
    MSG_RECV_DEF(SMSG_177, CharMsgRecv177),
    MSG_RECV_DEF(SMSG_178, CharMsgWords<CharCliRecv178>),
    MSG_RECV_DEF(SMSG_179, CharMsgRecv179),
    MSG_RECV_DEF(SMSG_180, CharMsgRecv180),
    MSG_RECV_DEF(SMSG_181, CharMsgWords<CharCliRecv181>),
    MSG_RECV_DEF(SMSG_182, CharMsgWords<CharCliRecv182>),
    MSG_RECV_DEF(SMSG_183, CharMsgRecv183),
    MSG_RECV_DEF(SMSG_184, CharMsgRecv184),
    MSG_RECV_DEF(SMSG_185, CharMsgRecv185),
    MSG_RECV_DEF(SMSG_186, CharMsgRecv186),
    MSG_RECV_DEF(SMSG_187, CharMsgWords<CharCliRecv187>),
    MSG_RECV_DEF(SMSG_188, CharMsgRecv188),
    MSG_RECV_DEF(SMSG_189, CharMsgWords<CharCliRecv189>),
    MSG_RECV_DEF(SMSG_190, CharMsgRecv190),
    MSG_RECV_DEF(SMSG_191, CharMsgRecv191),
    MSG_RECV_DEF(SMSG_192, CharMsgWords<CharCliRecv192>),
    MSG_RECV_DEF(SMSG_193, CharMsgWords<CharCliRecv193>),
    MSG_RECV_DEF(SMSG_194, CharMsgWords<CharCliRecv194>),
    MSG_RECV_DEF(SMSG_195, CharMsgWords<CharCliRecv195>),
    MSG_RECV_DEF(SMSG_196, CharMsgRecv196),
    MSG_RECV_DEF(SMSG_197, CharMsgWords<CharCliRecv197>),
    MSG_RECV_DEF(SMSG_198, CharMsgRecv198),
    MSG_RECV_DEF(SMSG_199, CharMsgWords<CharCliRecv199>),
    MSG_RECV_DEF(SMSG_200, CharMsgWords<CharCliRecv200>),
    MSG_RECV_DEF(SMSG_201, CharMsgWords<CharCliRecv201>),
    MSG_RECV_DEF(SMSG_202, CharMsgWords<CharCliRecv202>),
    MSG_RECV_DEF(SMSG_203, CharMsgWords<CharCliRecv203>),
    MSG_RECV_DEF(SMSG_204, CharMsgWords<CharCliRecv204>),
    MSG_RECV_DEF(SMSG_205, CharMsgWords<CharCliRecv205>),
    MSG_RECV_DEF(SMSG_206, CharMsgWords<CharCliRecv206>),
    MSG_RECV_DEF(SMSG_207, CharMsgWords<CharCliRecv207>),
    MSG_RECV_DEF(SMSG_208, CharMsgWords<CharCliRecv208>),
    MSG_RECV_DEF(SMSG_209, CharMsgWords<CharCliRecv209>),
    MSG_RECV_DEF(SMSG_210, CharMsgRecv210),
    MSG_RECV_DEF(SMSG_211, CharMsgRecv211),
    MSG_RECV_DEF(SMSG_212, CharMsgRecv212),
    MSG_RECV_DEF(SMSG_213, CharMsgWords<CharCliRecv213>),
    MSG_RECV_DEF(SMSG_214, CharMsgRecvWordList131),
    MSG_RECV_DEF(SMSG_215, CharMsgRecvWordList215),
    MSG_RECV_DEF(SMSG_216, CharMsgWords<CharCliRecv216>),
    MSG_RECV_DEF(SMSG_217, CharMsgRecv217),
    MSG_RECV_DEF(SMSG_218, CharMsgRecv218),
    MSG_RECV_DEF(SMSG_219, CharMsgWords<CharCliRecv219>),
    MSG_RECV_DEF(SMSG_220, CharMsgWords<CharCliRecv220>),
    MSG_RECV_DEF(SMSG_221, CharMsgWords<CharCliRecv221>),
    MSG_RECV_DEF(SMSG_222, CharMsgWords<CharCliRecv222>),
    MSG_RECV_DEF(SMSG_223, CharMsgRecv223),
    MSG_RECV_DEF(SMSG_224, CharMsgWords<CharCliRecv224>),
    MSG_RECV_DEF(SMSG_225, CharMsgRecvSkillPending225),
    MSG_RECV_DEF(SMSG_226, CharMsgRecvSkillPending225),
    MSG_RECV_DEF(SMSG_227, CharMsgWords<CharCliRecv227>),
    MSG_RECV_DEF(SMSG_228, CharMsgWords<CharCliRecv228>),
    MSG_RECV_DEF(SMSG_229, CharMsgWords<CharCliRecv229>),
    MSG_RECV_DEF(SMSG_230, CharMsgWords<CharCliRecv230>),
    MSG_RECV_DEF(SMSG_231, CharMsgWords<CharCliRecv231>),
    MSG_RECV_DEF(SMSG_232, CharMsgRecv232),
    MSG_RECV_DEF(SMSG_233, CharMsgWords<CharCliRecv233>),
    MSG_RECV_DEF(SMSG_234, CharMsgWords<CharCliRecv234>),
    MSG_RECV_DEF(SMSG_235, CharMsgWords<CharCliRecv235>),
    MSG_RECV_DEF(SMSG_236, CharMsgWords<CharCliRecv236>),
    MSG_RECV_DEF(SMSG_237, CharMsgWords<CharCliRecv237>),
    MSG_RECV_DEF(SMSG_238, CharMsgWords<CharCliRecv238>),
    MSG_RECV_DEF(SMSG_239, CharMsgWords<CharCliRecv239>),
    MSG_RECV_DEF(SMSG_240, CharMsgWords<CharCliRecv240>),
    MSG_RECV_DEF(SMSG_241, CharMsgWords<CharCliRecv241>),
    MSG_RECV_DEF(SMSG_242, CharMsgRecv242),
    MSG_RECV_DEF(SMSG_243, CharMsgWords<CharCliRecv243>),
    MSG_RECV_DEF(SMSG_244, CharMsgWords<CharCliRecv244>),
    MSG_RECV_DEF(SMSG_245, CharMsgRecv245),
    MSG_RECV_DEF(SMSG_246, CharMsgWords<CharCliRecv246>),
    MSG_RECV_DEF(SMSG_247, CharMsgWords<CharCliRecv247>),
    MSG_RECV_DEF(SMSG_248, CharMsgRecvWordList215),
    MSG_RECV_DEF(SMSG_249, CharMsgRecv249),
    MSG_RECV_DEF(SMSG_250, CharMsgWords<CharCliRecv250>),
    MSG_RECV_DEF(SMSG_251, CharMsgWords<CharCliRecv251>),
    MSG_RECV_DEF(SMSG_252, CharMsgRecv252),
};

} // namespace

void CharMsgRegister () {
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, SEND_DEFS, (unsigned) std::size(SEND_DEFS), RECV_DEFS,
                       (unsigned) std::size(RECV_DEFS));
}
