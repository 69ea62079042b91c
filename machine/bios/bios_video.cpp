#include "machine/bios/bios_video.h"

#include <algorithm>

#include "machine/vga/cp437_font.h"
#include "machine/vga/default_palettes.h"

namespace machine {

namespace {

// BIOS data area fields (0040:xxxx).
constexpr std::uint32_t kBdaMode = 0x449;
constexpr std::uint32_t kBdaColumns = 0x44A;
constexpr std::uint32_t kBdaPageSize = 0x44C;
constexpr std::uint32_t kBdaPageOffset = 0x44E;
constexpr std::uint32_t kBdaCursors = 0x450;      // 8 pages x (column, row)
constexpr std::uint32_t kBdaCursorShape = 0x460;  // end line, then start line
constexpr std::uint32_t kBdaActivePage = 0x462;
constexpr std::uint32_t kBdaCrtcPort = 0x463;
constexpr std::uint32_t kBdaRowsMinusOne = 0x484;
constexpr std::uint32_t kBdaCharHeight = 0x485;
constexpr std::uint32_t kBdaVideoControl = 0x487;
constexpr std::uint32_t kBdaVgaFlags = 0x489;  // bit 3: default palette loading disabled

constexpr std::uint32_t kTextBuffer = 0xB8000;
constexpr std::uint8_t kBlankAttribute = 0x07;

}  // namespace

BiosVideo::BiosVideo(Cpu& cpu, Vga& vga) : cpu_(cpu), vga_(vga) {
  cpu_.WriteVector(0x10,
                   cpu_.RegisterHandler("BIOS int 10h", [this](Registers& r) { Service(r); }));
}

void BiosVideo::SetMode(std::uint8_t mode) {
  bool keep_memory = (mode & 0x80) != 0;
  const VgaModeTable* table = nullptr;
  switch (mode & 0x7F) {
    case 0x03:
      table = &kVgaMode03h;
      break;
    case 0x13:
      table = &kVgaMode13h;
      break;
    default:
      return;
  }
  bool text = table == &kVgaMode03h;
  LoadRegisters(*table);
  vga_.Out8(0x3C6, 0xFF);
  if ((cpu_.memory().Read8(kBdaVgaFlags) & 0x08) == 0) {
    vga_.Out8(0x3C8, 0x00);
    auto load = [this](const auto& palette) {
      for (const Dac::Entry& e : palette) {
        vga_.Out8(0x3C9, e.red);
        vga_.Out8(0x3C9, e.green);
        vga_.Out8(0x3C9, e.blue);
      }
    };
    if (text) {
      load(DefaultPaletteEga64());
    } else {
      load(DefaultPalette256());
    }
  }
  if (text) LoadFont();
  if (!keep_memory) {
    if (text) {
      // 16 K words of space on light grey at B800h (odd/even: characters to plane 0,
      // attributes to plane 1; the font in plane 2 stays).
      Memory& memory = cpu_.memory();
      for (std::uint32_t i = 0; i < 0x8000; i += 2) memory.Write16(kTextBuffer + i, 0x0720);
    } else {
      vga_.video_memory().Clear();
    }
  }
  WriteDataArea(*table, keep_memory);
  vga_.RestartFrameTiming();
}

void BiosVideo::LoadRegisters(const VgaModeTable& table) {
  vga_.Out8(0x3C2, table.misc);
  // Sequencer in synchronous reset while the clocking changes.
  vga_.Out8(0x3C4, 0x00);
  vga_.Out8(0x3C5, 0x01);
  for (std::uint8_t i = 1; i < table.seq.size(); ++i) {
    vga_.Out8(0x3C4, i);
    vga_.Out8(0x3C5, table.seq[i]);
  }
  vga_.Out8(0x3C4, 0x00);
  vga_.Out8(0x3C5, table.seq[0]);
  // Lift the CR00-CR07 write protection; CR11 from the table sets it again.
  vga_.Out8(0x3D4, 0x11);
  vga_.Out8(0x3D5, static_cast<std::uint8_t>(table.crtc[0x11] & 0x7F));
  for (std::uint8_t i = 0; i < table.crtc.size(); ++i) {
    vga_.Out8(0x3D4, i);
    vga_.Out8(0x3D5, table.crtc[i]);
  }
  for (std::uint8_t i = 0; i < table.gc.size(); ++i) {
    vga_.Out8(0x3CE, i);
    vga_.Out8(0x3CF, table.gc[i]);
  }
  vga_.In8(0x3DA);  // attribute flip-flop to index
  for (std::uint8_t i = 0; i < table.ac.size(); ++i) {
    vga_.Out8(0x3C0, i);
    vga_.Out8(0x3C0, table.ac[i]);
  }
  vga_.Out8(0x3C0, 0x20);  // PAS set: the attribute controller drives the screen again
}

void BiosVideo::LoadFont() {
  VideoMemory& memory = vga_.video_memory();
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int row = 0; row < 32; ++row) {
      std::uint8_t bits = row < 16 ? kCp437Font8x16[static_cast<std::size_t>(glyph * 16 + row)] : 0;
      memory.SetPlaneByte(2, static_cast<std::uint16_t>(glyph * 32 + row), bits);
    }
  }
}

void BiosVideo::WriteDataArea(const VgaModeTable& table, bool kept_memory) {
  Memory& memory = cpu_.memory();
  bool text = table.mode == 0x03;
  memory.Write8(kBdaMode, table.mode);
  memory.Write16(kBdaColumns, text ? 80 : 40);
  // Text: one 80 x 25 page of character and attribute; mode 13h: 320 x 200 bytes.
  memory.Write16(kBdaPageSize, text ? 0x1000 : 0xFA00);
  memory.Write16(kBdaPageOffset, 0);
  for (std::uint32_t i = 0; i < 16; ++i) memory.Write8(kBdaCursors + i, 0);
  memory.Write8(kBdaCursorShape, table.crtc[0x0B]);
  memory.Write8(kBdaCursorShape + 1, table.crtc[0x0A]);
  memory.Write8(kBdaActivePage, 0);
  memory.Write16(kBdaCrtcPort, 0x3D4);
  memory.Write8(kBdaRowsMinusOne, 24);
  memory.Write8(kBdaCharHeight, text ? 16 : 8);
  std::uint8_t control = memory.Read8(kBdaVideoControl);
  memory.Write8(kBdaVideoControl,
                static_cast<std::uint8_t>((control & 0x7F) | (kept_memory ? 0x80 : 0)));
}

std::uint8_t BiosVideo::CurrentMode() {
  return cpu_.memory().Read8(kBdaMode);
}
bool BiosVideo::TextMode() {
  return CurrentMode() == 0x03;
}
int BiosVideo::Columns() {
  return std::max<int>(1, cpu_.memory().Read16(kBdaColumns));
}
int BiosVideo::Rows() {
  return cpu_.memory().Read8(kBdaRowsMinusOne) + 1;
}
std::uint8_t BiosVideo::ActivePage() {
  return cpu_.memory().Read8(kBdaActivePage) & 7;
}

std::uint32_t BiosVideo::CellAddress(int page, int column, int row) {
  auto page_size = std::uint32_t{cpu_.memory().Read16(kBdaPageSize)};
  return kTextBuffer + static_cast<std::uint32_t>(page) * page_size +
         static_cast<std::uint32_t>((row * Columns() + column) * 2);
}

BiosVideo::Cursor BiosVideo::GetCursor(int page) {
  std::uint32_t at = kBdaCursors + static_cast<std::uint32_t>(page) * 2;
  return Cursor{cpu_.memory().Read8(at), cpu_.memory().Read8(at + 1)};
}

void BiosVideo::SetCursor(int page, Cursor cursor) {
  std::uint32_t at = kBdaCursors + static_cast<std::uint32_t>(page) * 2;
  cpu_.memory().Write8(at, static_cast<std::uint8_t>(cursor.column));
  cpu_.memory().Write8(at + 1, static_cast<std::uint8_t>(cursor.row));
  if (page != ActivePage()) return;
  // The CRTC cursor location is in cells from the start of video memory.
  auto page_size = std::uint32_t{cpu_.memory().Read16(kBdaPageSize)};
  auto location = static_cast<std::uint16_t>(
      static_cast<std::uint32_t>(page) * page_size / 2 +
      static_cast<std::uint32_t>(cursor.row * Columns() + cursor.column));
  vga_.Out8(0x3D4, 0x0E);
  vga_.Out8(0x3D5, static_cast<std::uint8_t>(location >> 8));
  vga_.Out8(0x3D4, 0x0F);
  vga_.Out8(0x3D5, static_cast<std::uint8_t>(location));
}

void BiosVideo::SetCursorShape(std::uint8_t start, std::uint8_t end) {
  cpu_.memory().Write8(kBdaCursorShape, end);
  cpu_.memory().Write8(kBdaCursorShape + 1, start);
  vga_.Out8(0x3D4, 0x0A);
  vga_.Out8(0x3D5, start & 0x3F);
  vga_.Out8(0x3D4, 0x0B);
  vga_.Out8(0x3D5, end & 0x1F);
}

void BiosVideo::ScrollWindow(int lines, bool up, std::uint8_t attribute, int top, int left,
                             int bottom, int right) {
  if (!TextMode()) return;
  bottom = std::min(bottom, Rows() - 1);
  right = std::min(right, Columns() - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;  // 0 clears the window
  Memory& memory = cpu_.memory();
  int page = ActivePage();
  for (int i = 0; i < height; ++i) {
    int row = up ? top + i : bottom - i;
    int source = up ? row + lines : row - lines;
    bool from_window = up ? source <= bottom : source >= top;
    for (int column = left; column <= right; ++column) {
      std::uint16_t cell = from_window ? memory.Read16(CellAddress(page, column, source))
                                       : static_cast<std::uint16_t>((attribute << 8) | ' ');
      memory.Write16(CellAddress(page, column, row), cell);
    }
  }
}

void BiosVideo::WriteCharacters(std::uint8_t character, const std::uint8_t* attribute, int count) {
  if (!TextMode()) return;
  int page = ActivePage();
  Cursor cursor = GetCursor(page);
  int cell = cursor.row * Columns() + cursor.column;
  int last = Columns() * Rows();
  Memory& memory = cpu_.memory();
  for (int i = 0; i < count && cell < last; ++i, ++cell) {
    std::uint32_t address = CellAddress(page, cell % Columns(), cell / Columns());
    memory.Write8(address, character);
    if (attribute != nullptr) memory.Write8(address + 1, *attribute);
  }
}

void BiosVideo::TeletypeOutput(std::uint8_t character) {
  int page = ActivePage();
  Cursor cursor = GetCursor(page);
  switch (character) {
    case 0x07:
      return;  // bell: no speaker here
    case 0x08:
      if (cursor.column > 0) --cursor.column;
      break;
    case 0x0D:
      cursor.column = 0;
      break;
    case 0x0A:
      ++cursor.row;
      break;
    default:
      if (TextMode()) cpu_.memory().Write8(CellAddress(page, cursor.column, cursor.row), character);
      if (++cursor.column >= Columns()) {
        cursor.column = 0;
        ++cursor.row;
      }
      break;
  }
  if (cursor.row >= Rows()) {
    // Scroll up one line; the new line takes the attribute under the cursor.
    cursor.row = Rows() - 1;
    std::uint8_t attribute =
        TextMode() ? cpu_.memory().Read8(CellAddress(page, cursor.column, cursor.row) + 1)
                   : kBlankAttribute;
    ScrollWindow(1, true, attribute, 0, 0, Rows() - 1, Columns() - 1);
  }
  SetCursor(page, cursor);
}

void BiosVideo::Service(Registers& regs) {
  switch (regs.ah()) {
    case 0x00:
      SetMode(regs.al());
      break;
    case 0x01:
      SetCursorShape(regs.ch(), regs.cl());
      break;
    case 0x02:
      SetCursor(regs.bh() & 7, Cursor{regs.dl(), regs.dh()});
      break;
    case 0x03: {
      Cursor cursor = GetCursor(regs.bh() & 7);
      regs.set_dh(static_cast<std::uint8_t>(cursor.row));
      regs.set_dl(static_cast<std::uint8_t>(cursor.column));
      regs.cx = cpu_.memory().Read16(kBdaCursorShape);  // CH start, CL end
      break;
    }
    case 0x06:
    case 0x07:
      ScrollWindow(regs.al(), regs.ah() == 0x06, regs.bh(), regs.ch(), regs.cl(), regs.dh(),
                   regs.dl());
      break;
    case 0x08: {
      Cursor cursor = GetCursor(ActivePage());
      std::uint16_t cell =
          TextMode() ? cpu_.memory().Read16(CellAddress(ActivePage(), cursor.column, cursor.row))
                     : 0;
      regs.ax = cell;
      break;
    }
    case 0x09: {
      std::uint8_t attribute = regs.bl();
      WriteCharacters(regs.al(), &attribute, regs.cx);
      break;
    }
    case 0x0A:
      WriteCharacters(regs.al(), nullptr, regs.cx);
      break;
    case 0x0E:
      TeletypeOutput(regs.al());
      break;
    case 0x0F:
      regs.set_al(CurrentMode());
      regs.set_ah(static_cast<std::uint8_t>(Columns()));
      regs.set_bh(ActivePage());
      break;
    case 0x1A:
      if (regs.al() == 0x00) {
        regs.set_al(0x1A);  // supported; active display: VGA with colour monitor
        regs.bx = 0x0008;
      }
      break;
    default:
      break;
  }
}

}  // namespace machine
