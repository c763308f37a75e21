"""The exception the scantk package raises for a library's failure code."""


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
