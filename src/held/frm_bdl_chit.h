#pragma once
// The delivery-chit recall window: a picked chit is left in gtBdlChit (chit number not 0).
class QWidget;

void ShowBdlChitFrm(QWidget *parent);
