#pragma once

// Transcendental functions built from IEEE basic operations only, so that every host and
// library produces the same samples bit for bit (libm's sin and exp may differ in the last
// place from one implementation to the next).
namespace compose {

inline constexpr double kPi = 3.14159265358979323846;

// sin(2π·cycles).
double SineCycles(double cycles);
// 2^x.
double Exp2(double x);
// e^x.
double Exp(double x);
// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz), equal temperament.
double NoteHz(double midi);

}  // namespace compose
