#include "app/headless_runner/demo_program.h"

#include <array>
#include <cmath>
#include <string_view>

namespace app {

namespace {

using machine::Cpu;
using machine::Memory;
using machine::Registers;

constexpr std::uint32_t kTextScreen = 0xB8000;
constexpr std::uint32_t kGraphics = 0xA0000;

void SetMode(Cpu& cpu, std::uint8_t mode) {
  Registers regs;
  regs.ax = mode;
  cpu.Int(0x10, regs);
}

void WaitRetrace(Cpu& cpu) {
  while (cpu.In8(0x3DA) & 0x08) {
  }
  while (!(cpu.In8(0x3DA) & 0x08)) {
  }
}

void WaitFrames(Cpu& cpu, int frames) {
  for (int i = 0; i < frames; ++i) WaitRetrace(cpu);
}

void OutIndexed(Cpu& cpu, std::uint16_t port, std::uint8_t index, std::uint8_t value) {
  cpu.Out16(port, static_cast<std::uint16_t>(index | (value << 8)));
}

void UploadPalette(Cpu& cpu, std::uint8_t first, const std::uint8_t* rgb, int entries) {
  cpu.Out8(0x3C8, first);
  for (int i = 0; i < 3 * entries; ++i) cpu.Out8(0x3C9, rgb[i]);
}

// DOS function 09h with the text copied to DS:0100h (the program's own image area).
void PrintDos(Cpu& cpu, Registers& regs, std::string_view text) {
  machine::FarPtr buffer{0x0100, regs.ds};
  std::uint32_t at = buffer.Linear();
  for (char c : text) cpu.memory().Write8(at++, static_cast<std::uint8_t>(c));
  cpu.memory().Write8(at, '$');
  Registers call = regs;
  call.ax = 0x0900;
  call.dx = buffer.offset;
  cpu.Int(0x21, call);
}

// Writes code page 437 bytes with one attribute straight into the text screen.
void PutText(Memory& memory, int row, int column, std::uint8_t attribute, std::string_view text) {
  std::uint32_t at = kTextScreen + static_cast<std::uint32_t>(row * 160 + column * 2);
  for (char c : text) {
    memory.Write8(at++, static_cast<std::uint8_t>(c));
    memory.Write8(at++, attribute);
  }
}

void PutBox(Memory& memory, int top, int left, int bottom, int right, std::uint8_t attribute) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      char c = ' ';
      bool edge_row = row == top || row == bottom;
      bool edge_column = column == left || column == right;
      if (edge_row && edge_column) {
        c = static_cast<char>(row == top ? (column == left ? 0xC9 : 0xBB)
                                         : (column == left ? 0xC8 : 0xBC));
      } else if (edge_row) {
        c = static_cast<char>(0xCD);
      } else if (edge_column) {
        c = static_cast<char>(0xBA);
      }
      PutText(memory, row, column, attribute, std::string_view(&c, 1));
    }
  }
}

void TextScene(Cpu& cpu, Registers& regs) {
  SetMode(cpu, 0x03);
  PrintDos(cpu, regs, "C:\\DEMO>plonderijk-frames\r\n\r\n");
  Memory& memory = cpu.memory();
  PutBox(memory, 3, 8, 11, 71, 0x1F);
  PutText(memory, 5, 12, 0x1E, "plonderijk software PC");
  PutText(memory, 7, 12, 0x1F, "Text mode 03h: 80 x 25 cells of 9 x 16 dots, code page 437");
  PutText(memory, 9, 12, 0x1B, "28.322 MHz dots, 900 x 449 a frame: 70.087 frames a second");
  std::string glyphs;
  for (int c = 0xB0; c <= 0xDF; ++c) glyphs += static_cast<char>(c);
  PutText(memory, 13, 8, 0x07, "Lines:");
  PutText(memory, 13, 16, 0x0F, glyphs);
  PutText(memory, 15, 8, 0x07, "Colours:");
  for (int i = 0; i < 16; ++i) {
    PutText(memory, 15, 17 + 3 * i, static_cast<std::uint8_t>(i), "\xDB\xDB");
    PutText(memory, 16, 17 + 3 * i, static_cast<std::uint8_t>((i & 7) << 4 | 0x0F),
            std::string_view("0123456789ABCDEF").substr(i, 1));
  }
  PutText(memory, 18, 8, 0x8E, "Blinking text");
  PutText(memory, 18, 24, 0x07, "and the cursor blink at their own rates.");
  PrintDos(cpu, regs,
           "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nC:\\DEMO>");
  WaitFrames(cpu, 180);
}

// The DAC read back and scaled down to black, one step a frame.
void FadeOutDac(Cpu& cpu) {
  std::array<std::uint8_t, 768> original{};
  cpu.Out8(0x3C7, 0);
  for (std::uint8_t& v : original) v = cpu.In8(0x3C9);
  std::array<std::uint8_t, 768> work{};
  for (int k = 63; k >= 1; --k) {
    for (std::size_t i = 0; i < work.size(); ++i)
      work[i] = static_cast<std::uint8_t>(original[i] * k / 64);
    WaitRetrace(cpu);
    UploadPalette(cpu, 0, work.data(), 256);
  }
}

void PaletteGridScene(Cpu& cpu) {
  SetMode(cpu, 0x13);
  Memory& memory = cpu.memory();
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < 320; ++x) {
      bool gap = x % 20 == 19 || y % 12 == 11;
      auto colour = static_cast<std::uint8_t>(gap ? 0 : (y / 12) * 16 + x / 20);
      memory.Write8(kGraphics + static_cast<std::uint32_t>(y * 320 + x), colour);
    }
  }
  WaitFrames(cpu, 100);
}

void GradientScene(Cpu& cpu) {
  // Black to red to yellow to white to blue, 64 steps each.
  std::array<std::uint8_t, 768> palette{};
  for (int i = 0; i < 64; ++i) {
    auto v = static_cast<std::uint8_t>(i);
    auto put = [&](int entry, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
      palette[3 * entry] = r;
      palette[3 * entry + 1] = g;
      palette[3 * entry + 2] = b;
    };
    put(i, v, 0, 0);
    put(64 + i, 63, v, 0);
    put(128 + i, 63, 63, v);
    put(192 + i, static_cast<std::uint8_t>(63 - v), static_cast<std::uint8_t>(63 - v), 63);
  }
  std::array<std::uint8_t, 768> work{};
  work.fill(63);
  WaitRetrace(cpu);
  UploadPalette(cpu, 0, work.data(), 256);
  Memory& memory = cpu.memory();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      memory.Write8(kGraphics + static_cast<std::uint32_t>(y * 320 + x),
                    static_cast<std::uint8_t>(x * 205 / 320 + y / 4));
    }
  }
  for (int k = 32; k >= 0; --k) {  // from white
    for (std::size_t i = 0; i < work.size(); ++i) {
      work[i] = static_cast<std::uint8_t>(palette[i] + ((63 - palette[i]) * k) / 32);
    }
    WaitRetrace(cpu);
    UploadPalette(cpu, 0, work.data(), 256);
  }
  WaitFrames(cpu, 45);
  for (int k = 32; k >= 0; --k) {  // to black
    for (std::size_t i = 0; i < work.size(); ++i)
      work[i] = static_cast<std::uint8_t>(palette[i] * k / 32);
    WaitRetrace(cpu);
    UploadPalette(cpu, 0, work.data(), 256);
  }
}

// Display start to x / 4 before the retrace, pel panning (x mod 4) x 2 right after it.
void PanToPixel(Cpu& cpu, int x) {
  OutIndexed(cpu, 0x3D4, 0x0C, 0);
  OutIndexed(cpu, 0x3D4, 0x0D, static_cast<std::uint8_t>(x / 4));
  WaitRetrace(cpu);
  cpu.Cli();
  cpu.In8(0x3DA);
  cpu.Out8(0x3C0, 0x33);
  cpu.Out8(0x3C0, static_cast<std::uint8_t>((x % 4) * 2));
  cpu.Sti();
}

void ScrollScene(Cpu& cpu) {
  SetMode(cpu, 0x13);
  OutIndexed(cpu, 0x3C4, 0x04, 0x06);
  OutIndexed(cpu, 0x3CE, 0x05, 0x40);
  OutIndexed(cpu, 0x3CE, 0x06, 0x05);
  OutIndexed(cpu, 0x3D4, 0x13, 0x50);  // 160-byte rows: a 640-pixel-wide page
  OutIndexed(cpu, 0x3D4, 0x14, 0x00);
  OutIndexed(cpu, 0x3D4, 0x17, 0xE3);
  Memory& memory = cpu.memory();
  // Rings around two centres in the hue rings of the BIOS palette, plane by plane.
  for (int plane = 0; plane < 4; ++plane) {
    OutIndexed(cpu, 0x3C4, 0x02, static_cast<std::uint8_t>(1 << plane));
    for (int y = 0; y < 200; ++y) {
      for (int b = 0; b < 160; ++b) {
        int x = 4 * b + plane;
        double d1 = std::sqrt(double((x - 160) * (x - 160) + (y - 100) * (y - 100)));
        double d2 = std::sqrt(double((x - 480) * (x - 480) + (y - 60) * (y - 60)));
        auto colour = static_cast<std::uint8_t>(0x20 + static_cast<int>(d1 / 3 + d2 / 5) % 72);
        if (x % 64 == 0 || y % 50 == 0) colour = 0x0F;  // a white grid to see the pixels move
        memory.Write8(kGraphics + static_cast<std::uint32_t>(y * 160 + b), colour);
      }
    }
  }
  OutIndexed(cpu, 0x3C4, 0x02, 0x0F);
  for (int frame = 0; frame < 180; ++frame) {
    if (frame == 90) {
      cpu.Out8(0x3D4, 0x09);
      cpu.Out8(0x3D5,
               static_cast<std::uint8_t>((cpu.In8(0x3D5) & 0xE0) + 3));  // 4 scan lines per row
    }
    int phase = frame % 90;
    PanToPixel(cpu, phase < 45 ? phase * 7 : (90 - phase) * 7);
  }
}

}  // namespace

void RunVgaDemo(Cpu& cpu, Registers& regs) {
  TextScene(cpu, regs);
  FadeOutDac(cpu);
  PaletteGridScene(cpu);
  GradientScene(cpu);
  ScrollScene(cpu);
  for (;;) WaitRetrace(cpu);
}

}  // namespace app
