#include "EveryVendor.h"

#include "ReaderFleet.h"

#include <sstream>

namespace readertest {

testsupport::Snmprec everyVendorRecording()
{
    testsupport::Snmprec rec = deviceRecording("every vendor");
    // Printer MIB life count: the HP reader asks the identity of a print server
    // only of a device without this subtree.
    rec.setInteger("1.3.6.1.2.1.43.10.2.1.4.1.1", 4321);
    // Lexmark: serial number and a typed counter row of type 16 (prints).
    rec.setText("1.3.6.1.4.1.641.2.1.2.1.6.1", "lexmark serial");
    addTypedRows(rec, "1.3.6.1.4.1.641.6.4.2.1.1.2.1", "1.3.6.1.4.1.641.6.4.2.1.1.4.1", {{16, 121}});
    // HP: asset number (its first two characters are dropped) and copies.
    rec.setText("1.3.6.1.4.1.11.2.3.9.4.2.1.1.3.12.0", "xxhp asset");
    rec.setInteger("1.3.6.1.4.1.11.2.3.9.4.2.1.2.2.1.63.0", 131);
    // Sharp: firmware of the Printer MIB's console.
    rec.setText("1.3.6.1.2.1.43.15.1.1.6.1.1", "sharp firmware");
    // Brother: serial number and typed rows of type 1 (prints) and 7 (black prints).
    rec.setText("1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5.1.0", "brother serial");
    addTypedRows(rec, "1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5.52.21.1.2", "1.3.6.1.4.1.2435.2.3.9.4.2.1.5.5.52.21.1.3",
                 {{1, 141}, {7, 142}});
    // Ricoh: typed table, scalars, location.
    addTypedRows(rec, "1.3.6.1.4.1.367.3.2.1.2.19.5.1.2", "1.3.6.1.4.1.367.3.2.1.2.19.5.1.9",
                 {{401, 11}, {201, 12}, {609, 13}});
    rec.setInteger("1.3.6.1.4.1.367.3.2.1.2.19.2.0", 14);
    rec.setText("1.3.6.1.4.1.367.3.2.1.1.1.4.0", "ricoh location");
    // Xerox: a "Printed" group and the asset number.
    rec.setText("1.3.6.1.4.1.253.8.53.13.2.1.8.3.20.1", "Printed");
    rec.setInteger("1.3.6.1.4.1.253.8.53.13.2.1.6.3.20.7", 21);
    rec.setText("1.3.6.1.4.1.253.8.53.3.2.1.15.1", "xerox asset");
    // Samsung: one print row.
    const std::string s = "1.3.6.1.4.1.236.11.5.11.53.11.2.1";
    rec.setInteger(s + ".7.1", 31).setInteger(s + ".2.1", 1).setInteger(s + ".3.1", 2);
    rec.setInteger(s + ".5.1", 2).setInteger(s + ".6.1", 3);
    // Konica Minolta and Minolta subtrees.
    rec.setInteger("1.3.6.1.4.1.18334.1.1.1.5.7.2.2.1.5.1.2", 41);
    rec.setInteger("1.3.6.1.4.1.18334.1.1.1.5.7.2.1.3.0", 42);
    rec.setInteger("1.3.6.1.4.1.2590.1.1.1.5.7.2.2.1.5.1.1", 43);
    rec.setInteger("1.3.6.1.4.1.2590.1.1.1.5.7.2.2.1.5.1.2", 44);
    rec.setInteger("1.3.6.1.4.1.2590.1.1.1.5.7.2.2.1.1.0", 4444);
    // Kyocera: total layout, firmware, fax.
    rec.setInteger("1.3.6.1.4.1.1347.42.3.1.1.1.1.1", 51);
    rec.setInteger("1.3.6.1.4.1.1347.42.3.1.1.1.1.2", 52);
    rec.setInteger("1.3.6.1.4.1.1347.42.3.1.1.1.1.4", 53);
    rec.setText("1.3.6.1.4.1.1347.43.5.4.1.5.1.1", "kyocera firmware");
    // Panasonic counter list.
    rec.setText("1.3.6.1.4.1.258.402.1.4.2.1.5.1", "Copy Print Count 2C");
    rec.setInteger("1.3.6.1.4.1.258.402.1.4.2.1.7.1", 61);
    // Toshiba, OKI, Epson, ComColor.
    rec.setInteger("1.3.6.1.4.1.1129.2.3.50.1.3.21.6.1.8.1.1", 71);
    rec.setText("1.3.6.1.4.1.2001.1.1.1.1.11.1.10.130.1", "81");
    rec.setInteger("1.3.6.1.4.1.1248.1.2.2.27.1.1.3.1.1", 91);
    rec.setInteger("1.3.6.1.4.1.24807.1.2.2.3.4.1.4.1", 101);
    return rec;
}

std::string readingsSnapshot(const TDeviceInfo& d)
{
    std::ostringstream s;
    for (int32_t v : {d.DeviceTotal, d.TotalCopy, d.TotalPrint, d.TotalFax, d.TotalScan, d.BWPrintCount,
                      d.FullColourPrintCount, d.SingleColourPrintCount, d.TwoColourPrintCount, d.BWCopyCount,
                      d.FullColourCopyCount, d.TwoColourCopyCount, d.SingleColourCopyCount, d.BWScanCount,
                      d.ColourScanCount, d.DuplexTotalCount, d.DuplexCopyCount, d.DuplexPrintCount,
                      d.DevelopmentColour, d.DevelopmentBW, d.OtherBW, d.LargeBW, d.LargeColour,
                      d.LargeBWPrintCount, d.LargeColourPrintCount, d.LargeBWCopyCount, d.LargeColourCopyCount,
                      d.XeroxBWColourLevel1, d.KyoceraTotalPages, d.MonoTotal, d.ColourTotal})
        s << v << ',';
    s << d.TotalsFinal << '|' << d.SerialNumber << '|' << d.FirmwareVersion << '|' << d.Location << '|' << d.LCD
      << '|' << d.AssetNo << '|' << d.TotalLength << '|' << d.TotalArea << '|' << d.HPBlackUsage << '|'
      << d.DeviceDescription << '|' << d.Manufacturer << '|' << d.Model;
    return s.str();
}

} // namespace readertest
