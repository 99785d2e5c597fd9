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
};
