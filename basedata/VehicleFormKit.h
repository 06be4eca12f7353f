#pragma once
// The vehicle pick list beside a plate field of the vehicle windows.

class QLineEdit;
class QWidget;

namespace VehicleFormKit {

// Lists the vehicles whose plate starts with the plate field's text in the
// vehicle pick list; on Yes writes the chosen plate and its user into the
// fields. True when a vehicle was taken.
bool pickVehicle(QWidget *owner, QLineEdit *plate, QLineEdit *coach);

} // namespace VehicleFormKit
