#!/usr/bin/env python3
"""Writes the keypad's Hangul table: the 2,350 syllables of CP949 (KS X 1001), each followed by the keypad
keys that type it. A compound vowel or final consonant is two keys (ㅘ = ㅗㅏ, ㄺ = ㄹㄱ); doubled consonants
are keys of their own. CP949 text, CRLF line ends.

    tools/make_hangeul_table.py src/devices/data/HanGeul.txt
"""
import sys

INITIAL = "ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ"
VOWEL = ["ㅏ", "ㅐ", "ㅑ", "ㅒ", "ㅓ", "ㅔ", "ㅕ", "ㅖ", "ㅗ", "ㅗㅏ", "ㅗㅐ", "ㅗㅣ", "ㅛ", "ㅜ", "ㅜㅓ", "ㅜㅔ",
         "ㅜㅣ", "ㅠ", "ㅡ", "ㅡㅣ", "ㅣ"]
FINAL = ["", "ㄱ", "ㄲ", "ㄱㅅ", "ㄴ", "ㄴㅈ", "ㄴㅎ", "ㄷ", "ㄹ", "ㄹㄱ", "ㄹㅁ", "ㄹㅂ", "ㄹㅅ", "ㄹㅌ", "ㄹㅍ",
         "ㄹㅎ", "ㅁ", "ㅂ", "ㅂㅅ", "ㅅ", "ㅆ", "ㅇ", "ㅈ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ"]


def keys(syllable):
    n = ord(syllable) - 0xAC00
    return INITIAL[n // 588] + VOWEL[(n % 588) // 28] + FINAL[n % 28]


def main(path):
    lines = []
    for lead in range(0xB0, 0xC9):
        for trail in range(0xA1, 0xFF):
            s = bytes([lead, trail]).decode("cp949")
            lines.append(s + keys(s))
    assert len(lines) == 2350
    with open(path, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp949"))


if __name__ == "__main__":
    main(sys.argv[1])
