import QtQuick

// The capsule of `item` (its full height rounded at both ends), as the part of
// a button that takes the press.
QtObject {
    required property Item item

    function contains(point: point): bool {
        const radius = item.height / 2
        if (point.y < 0 || point.y > item.height)
            return false
        const centre = Math.min(Math.max(point.x, radius), item.width - radius)
        const dx = point.x - centre
        const dy = point.y - radius
        return dx * dx + dy * dy <= radius * radius
    }
}
