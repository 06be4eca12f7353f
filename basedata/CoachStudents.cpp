#include "basedata/CoachStudents.h"

void ShowCoachStudents(QWidget *owner, const QString &coachName)
{
    Q_UNUSED(owner);
    Q_UNUSED(coachName);
    // The progress window of the coach's students is not part of the program
    // yet; it goes here: created with owner, coachName into its hidden coach
    // field Edit4, shown modally, freed.
}
