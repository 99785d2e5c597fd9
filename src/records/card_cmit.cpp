#include "records/card_cmit.h"

void ClearCardCmit() { gtCardCmit.clear(); }
