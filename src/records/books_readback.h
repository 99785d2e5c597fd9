#pragma once
// What a change wrote, read back on the books' connection inside the door's transaction, and the books' rules
// run on it: the chit written, the chit it pays back with every refund of it, the customer and the partner it
// moved, and every chit holding one of its approvals. A plain sale reads in one statement; a pay-back reads the
// chit's returns first.
#include <QList>
#include <optional>

#include "foundation/currency.h"
#include "foundation/database.h"
#include "records/books_rules.h"
#include "records/chit_returns.h"

struct BooksTouched {
    ReturnedChit chit;                     // the chit the change wrote
    std::optional<ReturnedChit> paidBack;  // the chit it pays back
    bool takeOver = false;                 // it stands in place of a credit chit taken over
    Currency customer;                     // the customer whose figures it wrote (0: none)
    bool purchasesTaken = false, pointsTaken = false;  // it took from his purchases, his points
    Currency partner;                      // the partner whose credit or collections it moved (0: none)
    bool partnerRaised = false;            // it adds to what the partner owes: the limit is judged
    bool collection = false;               // a collection: the partner's card collections are read too
    bool approvals = false;                // it holds card money under an approval, or gives it back
    // The connection is a counter's own database working offline: the copies of the chits it stored online are
    // its books too, and their approvals are read beside those of the chits it stored offline.
    bool terminalCopies = false;
};

struct BooksReadBack {
    BooksBook book;
    std::optional<BooksPartner> partner;
    std::optional<BooksCustomer> customer;
    QList<BooksApproval> approvals;  // every card row of the month under an approval of the chit written
};

// Reads on the connection. Throws DbError.
BooksReadBack gtReadBackBooks(const DbConn &c, const BooksTouched &t);
// Every card row of the chit's month under an approval the chit holds, the chit's own among them. Throws DbError.
QList<BooksApproval> gtReadApprovalHolders(const DbConn &c, const ReturnedChit &chit);
// The books' rules on what was read, for what the change wrote. Pure.
BooksBreaks gtBooksTouchedBreaks(const BooksTouched &t, const BooksReadBack &r);
// The books' rules on the sale images (gtPanChit, gtPanCard) written as t.chit, read back on the books' connection
// (gAdoMain) inside the transaction that wrote them: t tells what only the writer knows (the chit paid back, the
// customer moved, a take-over, a collection); the partner's credit and the approvals are the images' own. A sale
// stored at the counter and one sent later from a counter that was offline are judged by this one call. Throws
// DbError.
BooksBreaks gtBooksBreaksOfImages(BooksTouched t);
