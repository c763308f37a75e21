"""The exceptions the scantk package raises for a library's failure code."""


class ScantkError(RuntimeError):
    """A scantk library reported a failure.

    Attributes:
        status: the library's failure code (a negative number).
        meaning: what the code means, in words.
        library: "lattix" (PDF417), "stripelon" (barcodes), "tonalis"
            (binarization) or "sievra" (perforation).
    """

    def __init__(self, status: int, meaning: str, library: str) -> None:
        super().__init__(f"{library}: {meaning} (status {status})")
        self.status = status
        self.meaning = meaning
        self.library = library

    def __reduce__(self):
        # Picklable, so that errors cross process boundaries (Dask workers).
        return (ScantkError, (self.status, self.meaning, self.library))


class NotFoundError(ScantkError):
    """No symbol was found or read on the page (read_pdf417 with raise_if_missing=True).

    status is the reader's code saying why (e.g. -30: no candidate region).
    """

    def __reduce__(self):
        return (NotFoundError, (self.status, self.meaning, self.library))
