#pragma once
// Web price and name search (XgsViewFrm): what shops recorded on the maker's price service for one barcode,
// prices on one tab and names on the other; the new-goods window takes prices or a name from it.
#include <QDialog>

#include "foundation/currency.h"

class QPushButton;
class QTabWidget;
class SpreadGrid;
class WebFetch;

class XgsViewFrm : public QDialog {
    Q_OBJECT
public:
    explicit XgsViewFrm(QWidget *parent = nullptr);
    // The web client of the search; null restores the real HTTP client.
    static void setWebClient(WebFetch *fetch);
    // The request's time-out (60 s); tests shorten it.
    static void setTimeoutMs(int ms);

    QTabWidget *SSTab1 = nullptr;
    SpreadGrid *vaSpread1 = nullptr;
    SpreadGrid *vaSpread2 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QPushButton *Command5 = nullptr, *Command6 = nullptr;
    int requestCount() const { return m_requests; }
    bool captionsRed() const { return m_red; }

    void TakeXgsPrice(qint16 mode);
    void TakeXgsName();
    void CancelXgs();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReadXgsView();
    bool ReadXgsPage(); // false when the reply was malformed
    void AddXgsRow(const QStringList &items);
    QString m_shopCode, m_barcode, m_page;
    Currency m_meip, m_danga;
    int m_items = 14;
    int m_requests = 0;
    bool m_red = false;
};

// Opens the search for the exchange values (giXgsGubun, gsXgsBarCode, gcXgsMeip, gcXgsDanga) and leaves
// giFormOk with the taken values.
void ShowXgsView();
