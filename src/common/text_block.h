// Texts of a table gathered into one block at compile time. A table written
// with text pointers is turned into one that holds offsets into the block
// (16 bits, or 8 for a block of at most 256 bytes): nothing in it needs
// relocating when the program is loaded, and an offset is a half or a
// quarter of a pointer on the target. Equal texts, and texts that end
// another one, are kept once.
#pragma once

#include <stdint.h>

namespace qv {

template <unsigned Size, typename Offset = uint16_t>
struct TextBlock {
  static_assert(Size - 1 <= Offset(~Offset(0)), "every offset fits in Offset");

  char text[Size] = {};
  unsigned used = 1;  // offset 0 stands for "no text"

  // The offset of `s` in the block, adding it when it is not there yet; 0
  // for a null `s`. Adding past the end of the block does not compile.
  constexpr Offset add(const char *s) {
    if (s == nullptr) return 0;
    unsigned len = 0;
    while (s[len] != '\0') len++;
    for (unsigned at = 1; at + len < used; at++) {
      unsigned i = 0;
      while (i < len && text[at + i] == s[i]) i++;
      if (i == len && text[at + len] == '\0') return static_cast<Offset>(at);
    }
    unsigned at = used;
    for (unsigned i = 0; i <= len; i++) text[at + i] = s[i];
    used += len + 1;
    return static_cast<Offset>(at);
  }

  // The text at `offset`, or null for offset 0.
  constexpr const char *at(Offset offset) const { return offset != 0 ? text + offset : nullptr; }
};

// A table of texts, `Columns` a row (null for none), as offsets into one
// block.
template <unsigned Size, unsigned Rows, unsigned Columns>
struct TextTable {
  TextBlock<Size> block;
  uint16_t rows[Rows][Columns] = {};

  constexpr const char *at(unsigned row, unsigned column) const {
    return block.at(rows[row][column]);
  }
};

template <unsigned Size, unsigned Rows, unsigned Columns>
constexpr TextTable<Size, Rows, Columns> pack_texts(const char *const (&texts)[Rows][Columns]) {
  TextTable<Size, Rows, Columns> table{};
  for (unsigned r = 0; r < Rows; r++)
    for (unsigned c = 0; c < Columns; c++) table.rows[r][c] = table.block.add(texts[r][c]);
  return table;
}

// Room for every text of `texts` kept apart.
template <unsigned Rows, unsigned Columns>
constexpr unsigned room_for(const char *const (&texts)[Rows][Columns]) {
  unsigned size = 1;
  for (unsigned r = 0; r < Rows; r++)
    for (unsigned c = 0; c < Columns; c++)
      for (const char *p = texts[r][c]; p && *p != '\0'; p++) size++;
  return size + Rows * Columns;
}

// The table of `Texts` in a block of just the size it needs.
template <const auto &Texts>
constexpr auto kTextTable = pack_texts<pack_texts<room_for(Texts)>(Texts).block.used>(Texts);

}  // namespace qv
