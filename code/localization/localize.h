#pragma once
// Languages and translated texts. So far only the flag that tells whether the built-in Polish
// language is current, which switches off the character conversion of table text.

// 1 while the current language is the built-in Polish language, else 0.
extern int Lcl_is_polish;
