/*
 * Holds one contact as plain texts that the contacts page reaches through member pointers, so a
 * renamed field must be renamed in that page's tables too.
 */
#pragma once

#include <QString>

// One contact as collected; 30 texts in their declared order.
struct TContact {
    // TRecordList::Add reads this field from its records, so it has to exist; sorting by it would
    // leave the collection order unchanged.
    QString SortKey; // stays empty
    QString FullName;
    QString FirstName;
    QString LastName;
    QString CompanyName;
    QString CompanyAndFullName;
    QString FullNameAndCompany;
    QString JobTitle;
    QString Email1Address;
    QString Email2Address;
    QString Email3Address;
    QString ISDNNumber;
    QString OtherTelephoneNumber;
    QString OtherFaxNumber;
    QString CallbackTelephoneNumber;
    QString CompanyMainTelephoneNumber;
    QString AssistantTelephoneNumber;
    QString BusinessTelephoneNumber;
    QString Business2TelephoneNumber;
    QString BusinessFaxNumber;
    QString BusinessAddress;
    QString BusinessAddressCity;
    QString HomeTelephoneNumber;
    QString Home2TelephoneNumber;
    QString HomeFaxNumber;
    QString HomeAddress;
    QString HomeAddressPostalCode;
    QString HomeAddressCity;
    QString CarTelephoneNumber;
    QString MobileTelephoneNumber;
    QString Subject;
};
