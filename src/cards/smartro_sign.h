#pragma once
// The customer's signature on the Smartro sign pad, for the Smartro request's signature block.
class CardScreen;

// Fills the screen's msSmtSignData, msSmtSign32, msSmtSign50 and miSmtNoSign from SMT_Get_Sign_Screen.
// A result below 1 shows "사인패드 데이타 실패" and leaves no signature. No pad code from the start-up, a
// result beyond the buffer or a folder that cannot be made throw CardRunError (the driver's error step).
// The image the library writes is kept from other users and removed once read, but for an approval on the
// multi-merchant screen, whose save renames it to the chit (SignImageKept).
void ReadSmartroSign(CardScreen &screen);
