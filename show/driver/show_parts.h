#pragma once

#include "machine/cpu.h"

namespace show {

class Player;
class LogoScroller;
class OpeningPicture;
class TextureTunnel;
class PlasmaPart;
class FieldPart;
class FractalPart;

// What the steps of the show call: the machine, the player and every visual part.
struct ShowParts {
  machine::Cpu& cpu;
  Player& player;
  LogoScroller& logo;
  OpeningPicture& opening;
  TextureTunnel& tunnel;
  PlasmaPart& plasma;
  FieldPart& field;
  FractalPart& fractal;
};

}  // namespace show
