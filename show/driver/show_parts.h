#pragma once

#include "machine/cpu.h"

namespace show {

class Player;
class LogoScroller;
class OpeningPicture;
class TitleCard;
class TextureTunnel;
class PlasmaPart;
class FieldPart;
class FractalPart;
class WarpPart;
class CreditsPart;

// What the steps of the show call: the machine, the player and every visual part.
struct ShowParts {
  machine::Cpu& cpu;
  Player& player;
  LogoScroller& logo;
  OpeningPicture& opening;
  TitleCard& title_card;
  TextureTunnel& tunnel;
  PlasmaPart& plasma;
  FieldPart& field;
  FractalPart& fractal;
  WarpPart& warp;
  CreditsPart& credits;
};

}  // namespace show
