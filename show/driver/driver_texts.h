#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The driver's texts as DOS prints them: code page 437 bytes, lines separated by CR LF, a CR
// LF before the "$" that ends each string. Line drawing: C9h ╔, CDh ═, C4h ─, FAh ·, B3h │,
// BCh ╝.
namespace show::driver_texts {

inline constexpr std::string_view kFarewell =
    "Getting Sick And Tired Of Feeling Sick And Tired\r\n$";

inline constexpr std::string_view kBanner =
    "\xC9\xCD\xC4\xFA\r\n"
    "\xB3 Quarnelvist Presenteert: Plonderijk, Zembrovaldine \xFA\r\n"
    "\xFA = Hey! Een Gravis Ultieme Geluidskaart gevonden! = \xB3\r\n"
    "                                                  \xFA\xC4\xCD\xBC\r\n"
    "$";

inline constexpr std::string_view kNoCardBox =
    "\xC9\xCD\xC4\xFA\r\n"
    "\xB3 Quarnelvist Presenteert: Plonderijk, Zembrovaldine  \r\n"
    "\xFA       Als je tenminste een gus zou hebben !        \xFA\r\n"
    "    Want dit is dus zo'n No Gus, No Demo - Demo :)   \xB3\r\n"
    "                                                  \xFA\xC4\xCD\xBC\r\n"
    "$";

inline constexpr std::string_view kMemoryBox =
    "\xC9\xCD\xC4\xFA\r\n"
    "\xB3 Quarnelvist Presenteert: Plonderijk, Zembrovaldine  \r\n"
    "\xFA    Als je tenminste 512k op je gus zou hebben !        \xFA\r\n"
    "                                                  \xFA\xC4\xCD\xBC\r\n"
    "$";

// Zero-terminated; the file is looked up in the current directory.
inline constexpr std::string_view kModuleFileName{"zmr-plon.dat\0", 13};

}  // namespace show::driver_texts
