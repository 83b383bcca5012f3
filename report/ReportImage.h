#pragma once

#include "report/ReportElement.h"
#include "report/ReportTypes.h"

#include <QByteArray>
#include <QImage>

namespace korva::report {

// A picture: fixed (setImage / setImageData) or from a field holding the
// encoded bytes of an image (field set). An empty or undecodable picture
// prints nothing.
class ReportImage : public ReportElement
{
public:
    explicit ReportImage(const QString &name = {}) : ReportElement(Kind::Image, name) {}

    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    // Decodes PNG, JPEG, BMP, ... bytes; returns false (and clears) when they are not a picture.
    bool setImageData(const QByteArray &bytes)
    {
        m_image = QImage::fromData(bytes);
        return !m_image.isNull();
    }

    QString field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }

    ImageMode mode() const { return m_mode; }
    void setMode(ImageMode mode) { m_mode = mode; }

private:
    QImage m_image;
    QString m_field;
    ImageMode m_mode = ImageMode::Stretch;
};

} // namespace korva::report
