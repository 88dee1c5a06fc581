#include "text/glyphtables.h"

namespace qm {

// Table A: normal, highlight and body-text fonts. Rows follow the strip's cell order.
// clang-format off
const int glyphtablea_code[glyphtableacells + 1] = {
    0,
    // cells 1-26: A-Z
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,
    // 27-29: Ä Ö Ü
    196, 214, 220,
    // 30-55: a-z
    97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117,
    118, 119, 120, 121, 122,
    // 56-58: ä ö ü
    228, 246, 252,
    // 59-68: 0-9
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    // 69-80: ß ! " § % & / ( ) = ? ,
    223, 33, 34, 167, 37, 38, 47, 40, 41, 61, 63, 44,
    // 81-92: . - # + ; : _ ' * ~ < >
    46, 45, 35, 43, 59, 58, 95, 39, 42, 126, 60, 62,
    // 93: |
    124,
    // 94: empty
    0,
    // 95-106
    8364, 123, 91, 93, 125, 92, 36, 170, 186, 180, 193, 225,
    // 107-118
    201, 233, 205, 237, 211, 243, 218, 250, 221, 253, 352, 353,
    // 119-130
    184, 199, 231, 168, 203, 235, 207, 239, 376, 255, 192, 224,
    // 131-142
    200, 232, 204, 236, 210, 242, 217, 249, 198, 230, 338, 339,
    // 143
    175,
    // 144-145: empty
    0, 0,
    // 146-157
    305, 197, 229, 216, 248, 195, 227, 209, 241, 213, 245, 194,
    // 158-169
    226, 202, 234, 206, 238, 212, 244, 219, 251, 182, 161, 191,
    // 170: empty
    0,
    // 171-182
    171, 187, 8216, 8217, 8218, 8220, 8221, 8222, 8223, 8226, 8249, 8250,
    // 183-194
    164, 162, 8364, 163, 165, 36, 222, 254, 208, 240, 383, 1040,
    // 195-206
    1072, 1041, 1073, 1042, 1074, 1043, 1075, 1044, 1076, 1045, 1077, 1046,
    // 207-218
    1078, 1047, 1079, 1048, 1080, 1049, 1081, 1050, 1082, 1051, 1083, 1052,
    // 219-230
    1084, 1053, 1085, 1054, 1086, 1055, 1087, 1056, 1088, 1057, 1089, 1058,
    // 231-242
    1090, 1059, 1091, 1060, 1092, 1061, 1093, 1062, 1094, 1063, 1095, 1064,
    // 243-254
    1096, 1065, 1097, 1066, 1098, 1067, 1099, 1068, 1100, 1069, 1101, 1070,
    // 255-259: ю Я я @ space
    1102, 1071, 1103, 64, 32,
};

const int glyphtablea_width[glyphtableacells + 1] = {
    0,
    // 1-26
    11, 12, 12, 12, 10, 11, 12, 13, 7, 8, 12, 11, 14, 12, 12, 12, 12, 12, 10, 10, 12, 13, 15, 14, 14, 11,
    // 27-29
    11, 12, 11,
    // 30-55
    11, 11, 9, 12, 10, 10, 11, 12, 8, 7, 12, 7, 16, 11, 11, 11, 12, 10, 9, 9, 11, 11, 15, 11, 12, 11,
    // 56-58
    12, 11, 12,
    // 59-68
    13, 10, 13, 13, 13, 13, 13, 13, 13, 13,
    // 69-80
    13, 7, 11, 11, 16, 14, 12, 10, 10, 19, 11, 6,
    // 81-92
    6, 10, 22, 22, 8, 8, 16, 7, 12, 22, 21, 21,
    // 93
    10,
    // 94
    0,
    // 95-106
    11, 14, 14, 14, 14, 12, 12, 10, 10, 13, 12, 11,
    // 107-118
    11, 11, 10, 8, 12, 12, 14, 14, 14, 12, 12, 9,
    // 119-130
    14, 12, 10, 12, 11, 11, 7, 7, 14, 12, 12, 11,
    // 131-142
    11, 11, 7, 7, 12, 12, 12, 12, 15, 14, 16, 14,
    // 143
    12,
    // 144-145
    0, 0,
    // 146-157
    7, 12, 11, 12, 12, 12, 11, 13, 12, 12, 12, 12,
    // 158-169
    11, 11, 11, 8, 8, 12, 12, 12, 18, 16, 7, 12,
    // 170
    0,
    // 171-182
    12, 12, 8, 8, 8, 12, 12, 12, 13, 14, 8, 8,
    // 183-194
    18, 12, 12, 12, 13, 14, 11, 11, 12, 11, 13, 12,
    // 195-206
    11, 12, 11, 12, 12, 10, 10, 14, 12, 10, 11, 16,
    // 207-218
    15, 11, 10, 12, 11, 12, 11, 12, 11, 12, 11, 15,
    // 219-230
    15, 12, 12, 12, 11, 12, 11, 11, 11, 11, 9, 10,
    // 231-242
    15, 13, 12, 16, 16, 13, 11, 13, 12, 12, 11, 17,
    // 243-254
    16, 18, 17, 14, 13, 16, 15, 12, 12, 11, 9, 17,
    // 255-259
    16, 12, 12, 30, 7,
};

// Table B: headline font, in larger cells. -1 leaves table A's cell as it is.
const int glyphtableb_code[glyphtablebcells + 1] = {
    0,
    // 1-26: A-Z
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,
    // 27-29
    196, 214, 220,
    // 30-55: a-z
    97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117,
    118, 119, 120, 121, 122,
    // 56-58
    228, 246, 252,
    // 59-68
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    // 69-80
    223, 33, 34, 167, 37, 38, 47, 40, 41, 61, 63, 44,
    // 81-92
    46, 45, 35, 43, 59, 58, 95, 39, 42, 126, 60, 62,
    // 93-104
    124, 64, 8364, 123, 91, 93, 125, 92, 36, 170, 186, 180,
    // 105-116
    193, 225, 201, 233, 205, 237, 211, 243, 218, 250, 221, 253,
    // 117-128
    352, 353, 184, 199, 231, 168, 203, 235, 207, 239, 376, 255,
    // 129-138
    192, 224, 200, 232, 204, 236, 210, 242, 217, 249,
    // 139-142: left out
    -1, -1, -1, -1,
    // 143-154
    175, 105, 73, 305, 197, 229, 216, 248, 195, 227, 209, 241,
    // 155-166
    213, 245, 194, 226, 202, 234, 206, 238, 212, 244, 219, 251,
    // 167-178
    182, 161, 191, 34, 171, 187, 8216, 8217, 8218, 8220, 8221, 8222,
    // 179-190
    8223, 8226, 8249, 8250, 164, 8364, 162, 163, 165, 36, 222, 254,
    // 191-194
    208, 240, 383, 338,
    // 195 left out, 196, 197 left out, 198, 199 left out
    -1, 339, -1, 198, -1,
    // 200-201: æ space
    230, 32,
};

const int glyphtableb_width[  // clang-format on
    glyphtablebcells + 1] = {
    0,
    // 1-26
    22,
    23,
    27,
    33,
    30,
    26,
    29,
    24,
    13,
    27,
    25,
    18,
    30,
    24,
    32,
    25,
    34,
    27,
    28,
    34,
    20,
    29,
    30,
    25,
    31,
    31,
    // 27-29
    21,
    31,
    20,
    // 30-55
    23,
    23,
    26,
    27,
    22,
    27,
    24,
    25,
    19,
    18,
    24,
    22,
    32,
    25,
    29,
    23,
    30,
    27,
    27,
    27,
    26,
    27,
    30,
    26,
    27,
    33,
    // 56-58
    22,
    29,
    25,
    // 59-68
    29,
    15,
    29,
    26,
    26,
    31,
    27,
    24,
    34,
    28,
    // 69-80
    35,
    26,
    20,
    26,
    34,
    36,
    27,
    21,
    21,
    23,
    25,
    13,
    // 81-92
    13,
    24,
    25,
    23,
    14,
    15,
    27,
    14,
    27,
    22,
    21,
    21,
    // 93-104
    10,
    31,
    28,
    18,
    18,
    18,
    18,
    28,
    24,
    22,
    22,
    13,
    // 105-116
    20,
    21,
    29,
    22,
    20,
    20,
    32,
    28,
    25,
    21,
    30,
    27,
    // 117-128
    28,
    27,
    19,
    30,
    24,
    20,
    30,
    22,
    14,
    20,
    31,
    30,
    // 129-138
    22,
    22,
    29,
    22,
    13,
    16,
    32,
    29,
    22,
    25,
    // 139-142 (left out)
    0,
    0,
    0,
    0,
    // 143-154
    22,
    19,
    13,
    16,
    22,
    23,
    32,
    30,
    21,
    23,
    24,
    24,
    // 155-166
    31,
    28,
    22,
    23,
    30,
    21,
    16,
    19,
    32,
    29,
    21,
    25,
    // 167-178
    25,
    19,
    24,
    20,
    22,
    24,
    14,
    13,
    13,
    19,
    19,
    19,
    // 179-190
    19,
    16,
    16,
    16,
    22,
    22,
    22,
    27,
    28,
    24,
    24,
    24,
    // 191-194
    26,
    33,
    21,
    48,
    // 195-199
    0,
    37,
    0,
    40,
    0,
    // 200-201
    32,
    18,
};
// clang-format on

namespace {

struct glyphmaps {
  int cellcode[8][glyphtableacells + 1] = {};
  int cellwidth[8][glyphtableacells + 1] = {};
  int cell[8][glyphcodemax + 1] = {};
  int advance[8][glyphcodemax + 1] = {};
};

// The same walk as the game's font set-up: a later cell showing the same character wins.
void buildslot(glyphmaps& m, int slot, int cells, int k) {
  for (int j = 1; j <= cells; j++) {
    int code = m.cellcode[slot][j];
    if (code <= 0 || code >= glyphcodemax) continue;
    m.cell[slot][code] = j;
    m.advance[slot][code] = m.cellwidth[slot][j] - k;
  }
}

const glyphmaps& maps() {
  static const glyphmaps* const built = [] {
    auto* m = new glyphmaps();
    for (int slot : {1, 2, 4, 7}) {
      for (int j = 1; j <= glyphtableacells; j++) {
        m->cellcode[slot][j] = glyphtablea_code[j];
        m->cellwidth[slot][j] = glyphtablea_width[j];
      }
    }
    // Table B goes over table A without clearing it.
    for (int j = 1; j <= glyphtablebcells; j++) {
      if (glyphtableb_code[j] < 0) continue;
      m->cellcode[4][j] = glyphtableb_code[j];
      m->cellwidth[4][j] = glyphtableb_width[j];
    }
    buildslot(*m, 1, glyphtableacells, 1);
    buildslot(*m, 2, glyphtableacells, 1);
    buildslot(*m, 7, glyphtableacells, 3);
    buildslot(*m, 4, glyphtablebcells, 6);
    return m;
  }();
  return *built;
}

bool cellinrange(int slot, int cell) { return glyphisfontslot(slot) && cell >= 1 && cell <= glyphtablecells(slot); }

}  // namespace

int glyphslot(int size) {
  switch (size) {
    case 3: return 2;
    case 5:
    case 8: return 7;
    case 6:
    case 9:
    case 10: return 4;
    default: return (size >= 0 && size <= 10) ? size : -1;
  }
}

bool glyphisfontslot(int slot) { return slot == 1 || slot == 2 || slot == 4 || slot == 7; }

int glyphstripcells(int slot) {
  if (!glyphisfontslot(slot)) return 0;
  return slot == 4 ? 200 : 260;
}

int glyphcellw(int slot) {
  if (!glyphisfontslot(slot)) return 0;
  return slot == 4 ? 34 : 20;
}

int glyphcellh(int slot) {
  if (!glyphisfontslot(slot)) return 0;
  return slot == 4 ? 44 : 33;
}

int glyphcelllimit(int slot) {
  if (!glyphisfontslot(slot)) return 0;
  return slot == 4 ? 200 : 258;
}

int glyphtablecells(int slot) {
  if (!glyphisfontslot(slot)) return 0;
  return slot == 4 ? glyphtablebcells : glyphtableacells;
}

int glyphcellcode(int slot, int cell) { return cellinrange(slot, cell) ? maps().cellcode[slot][cell] : 0; }

int glyphcellwidth(int slot, int cell) { return cellinrange(slot, cell) ? maps().cellwidth[slot][cell] : 0; }

int glyphcell(int slot, int code) {
  if (!glyphisfontslot(slot) || code < 0 || code > glyphcodemax) return 0;
  return maps().cell[slot][code];
}

int glyphadvance(int slot, int code) {
  if (!glyphisfontslot(slot) || code < 0 || code > glyphcodemax) return 0;
  return maps().advance[slot][code];
}

bool glyphdrawn(int slot, int cell) { return glyphisfontslot(slot) && cell > 0 && cell < glyphcelllimit(slot); }

int glyphtextwidth(const std::u16string& s, int size) {
  int slot = glyphslot(size);
  int d = 0;
  for (char16_t c : s) d += glyphadvance(slot, c);
  return d;
}

}  // namespace qm
