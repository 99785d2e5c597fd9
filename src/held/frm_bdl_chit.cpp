#include "held/frm_bdl_chit.h"

#include "foundation/not_available.h"
#include "records/held_chits.h"

void ShowBdlChitFrm(QWidget *)
{
    ClearBdlChit();
    ShowNotAvailable(QStringLiteral("배달전표 불러오기"));
}
