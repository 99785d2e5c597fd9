#pragma once
// The images of the sale being stored (header, lines, list, card rows, customer), kept to be put back.
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"

struct SaleSnapshot {
    PanChitRow chit;
    PanGodsRows gods;
    PanListRow list;
    PanCardRows card;
    CstCodeRow cst;

    // The images as they stand now.
    static SaleSnapshot take() { return SaleSnapshot{gtPanChit, gtPanGods, gtPanList, gtPanCard, gtCstCode}; }
    // Puts every image back as it was taken.
    void restore() const
    {
        gtPanChit = chit;
        gtPanGods = gods;
        gtPanList = list;
        gtPanCard = card;
        gtCstCode = cst;
    }
    // True when the current images are this sale again: the same date, terminal, total and goods lines.
    bool isCurrentSale() const
    {
        if (chit.PctDate != gtPanChit.PctDate || chit.PctPosNo != gtPanChit.PctPosNo || chit.PctHab != gtPanChit.PctHab) return false;
        for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
            const PanGodsLine &a = gods[i];
            const PanGodsLine &b = gtPanGods[i];
            if (a.PcgGdsKey != b.PcgGdsKey || a.PcgSu != b.PcgSu || a.PcgGum != b.PcgGum) return false;
        }
        return true;
    }
};
